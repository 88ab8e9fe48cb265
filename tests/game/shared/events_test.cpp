// The game's events carry their payloads in the order listeners expect.
#include <gtest/gtest.h>

#include <string>

#include "game/shared/events.h"

TEST(GameEvents, DeliverTheirArgumentsInOrder) {
  game::DataEvent data;
  std::string text;
  data.AddListener([&](const std::string& s) { text = s; });
  data.Invoke("{\"stages\":3}");
  EXPECT_EQ(text, "{\"stages\":3}");

  game::GDPREvent consent;
  bool analytics = false, advertising = true;
  consent.AddListener([&](bool a, bool b) { analytics = a, advertising = b; });
  consent.Invoke(true, false);
  EXPECT_TRUE(analytics);
  EXPECT_FALSE(advertising);
}
