// Listener lists: order, removal, and listeners that change the list while it is raised.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/event.h"

using pc::Event;

TEST(Event, CallsListenersInOrderUntilRemoved) {
  Event<std::string, int> e;
  std::vector<std::string> heard;
  int a = e.AddListener([&](std::string s, int n) { heard.push_back("a" + s + std::to_string(n)); });
  e.AddListener([&](std::string s, int n) { heard.push_back("b" + s + std::to_string(n)); });
  e.Invoke("x", 1);
  EXPECT_TRUE(e.RemoveListener(a));
  EXPECT_FALSE(e.RemoveListener(a));
  EXPECT_FALSE(e.RemoveListener(999));
  e.Invoke("y", 2);
  EXPECT_EQ(heard, (std::vector<std::string>{"ax1", "bx1", "by2"}));
  EXPECT_EQ(e.ListenerCount(), 1);
  e.RemoveAllListeners();
  e.Invoke("z", 3);  // nobody left
  EXPECT_EQ(heard.size(), 3u);

  Event<> empty;
  empty.AddListener({});  // an empty function is never called
  empty.Invoke();
}

TEST(Event, ListenersMayChangeTheListWhileItIsRaised) {
  Event<> e;
  std::vector<std::string> heard;
  int self = 0, later = 0;
  // The first removes itself and the third, and adds a fourth.
  self = e.AddListener([&] {
    heard.push_back("self");
    e.RemoveListener(self);
    e.RemoveListener(later);
    e.AddListener([&] { heard.push_back("added"); });
  });
  e.AddListener([&] { heard.push_back("second"); });
  later = e.AddListener([&] { heard.push_back("later"); });
  e.Invoke();
  EXPECT_EQ(heard, (std::vector<std::string>{"self", "second"}));
  heard.clear();
  e.Invoke();
  EXPECT_EQ(heard, (std::vector<std::string>{"second", "added"}));
}

TEST(Event, AListenerMayDestroyTheEventAndItsOwnCaptures) {
  // A popup closing on its own event: the listener's captures and the event
  // itself go away mid-raise; the sanitizer build catches a use after free.
  auto owner = std::make_unique<Event<int>>();
  auto payload = std::make_shared<std::string>("kept alive by the capture");
  int calls = 0;
  owner->AddListener([&, payload](int) {
    ++calls;
    EXPECT_EQ(*payload, "kept alive by the capture");
    owner.reset();
    EXPECT_EQ(*payload, "kept alive by the capture");
  });
  owner->Invoke(1);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(owner, nullptr);
}

TEST(Event, ReRaisingFromAListenerReachesEveryoneOnce) {
  Event<int> e;
  std::vector<int> heard;
  e.AddListener([&](int depth) {
    heard.push_back(depth);
    if (depth == 0) e.Invoke(1);
  });
  e.AddListener([&](int depth) { heard.push_back(10 + depth); });
  e.Invoke(0);
  EXPECT_EQ(heard, (std::vector<int>{0, 1, 11, 10}));
}
