// Frame loop, lifecycle, destroy, routines and delayed calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/scene.h"
#include "platform/services.h"
#include "platform/tween.h"

using namespace pc;

namespace {

// Waits in these tests are counted in frames of this length: 0.1 s is 6 frames, 0.3 s is 18 and
// 0.5 s is 30. Checks tend to stay a frame off such a boundary, or allow a tolerance of one,
// because the summed float time may fall just short of it.
constexpr float kFrame = 1.0f / 60.0f;

// Gives each test a fresh world that moves only when the test steps it, so the test decides
// exactly which frame an effect may show up in. The services come before the world because the
// world is built from them and must be torn down first.
struct WorldFixture : ::testing::Test {
  // Declared before the world: components still write to it while the world tears down.
  std::vector<std::string> log;
  Services services;
  World world{services};
  void Frames(int n, float dt = kFrame) {
    for (int i = 0; i < n; ++i) world.Step(dt);
  }
};

// Records every hook it sees into a shared log, prefixed with its name.
struct Recorder : Component {
  // Keeps a pointer to the log rather than a copy, so several recorders write into one list and
  // the order between objects can be checked. The list must outlive the component, whose OnDisable
  // and OnDestroy still write to it.
  Recorder(std::vector<std::string>* log, std::string name) : log_(log), name_(std::move(name)) {}
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override { ++fixed; }
  void Update() override {
    // Counted on every call but logged only on request, so lifecycle tests can compare the whole
    // log without per-frame entries in it.
    ++updates;
    if (logUpdates) Note("Update");
  }
  void LateUpdate() override {
    if (logUpdates) Note("LateUpdate");
  }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void Note(const char* what) { log_->push_back(name_ + "." + what); }
  std::vector<std::string>* log_;
  std::string name_;
  int fixed = 0, updates = 0;
  bool logUpdates = false;
};

}  // namespace

TEST_F(WorldFixture, LifecycleRunsInOrderAndInactiveObjectsWaitToAwake) {
  auto& a = world.CreateObject("a");
  auto& ra = a.AddComponent<Recorder>(&log, "a");
  ra.logUpdates = true;
  auto& b = world.CreateObject("b");
  // The object is switched off before the component is attached, so attaching must not run Awake
  // or OnEnable. For the active a both run inside AddComponent, before any frame, and only Start
  // waits for the next Step.
  b.SetActive(false);
  b.AddComponent<Recorder>(&log, "b");
  EXPECT_EQ(log, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));

  world.Step(kFrame);
  EXPECT_EQ(log, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}));

  log.clear();
  ra.logUpdates = false;
  // The first activation makes up for the Awake that was held back; Start still comes with the
  // next frame.
  b.SetActive(true);
  world.Step(kFrame);
  EXPECT_EQ(log, (std::vector<std::string>{"b.Awake", "b.OnEnable", "b.Start"}));

  log.clear();
  a.SetActive(false);
  a.SetActive(true);
  EXPECT_EQ(log, (std::vector<std::string>{"a.OnDisable", "a.OnEnable"}));  // no second Awake
}

TEST_F(WorldFixture, DeactivatingAParentDisablesChildrenAndStopsTheirUpdates) {
  auto& parent = world.CreateObject("parent");
  auto& child = world.CreateObject("child", &parent.transform());
  auto& rc = child.AddComponent<Recorder>(&log, "child");
  Frames(2);
  EXPECT_EQ(rc.updates, 2);
  parent.SetActive(false);
  // The child's own flag stays set while its parent is off. Hooks follow the state of the whole
  // chain, which is why the child gets OnDisable although nobody switched it off itself.
  EXPECT_FALSE(child.ActiveInHierarchy());
  EXPECT_TRUE(child.ActiveSelf());
  Frames(3);
  EXPECT_EQ(rc.updates, 2);
  EXPECT_EQ(log.back(), "child.OnDisable");
  // Re-parenting out from under the inactive parent wakes it again.
  child.transform().SetParent(nullptr);
  // The hooks run inside SetParent, with no frame stepped in between.
  EXPECT_TRUE(rc.IsActiveAndEnabled());
  EXPECT_EQ(log.back(), "child.OnEnable");
}

TEST_F(WorldFixture, DestroyWaitsForTheEndOfTheFrameAndTakesChildren) {
  auto& root = world.CreateObject("root");
  auto& child = world.CreateObject("child", &root.transform());
  auto& rr = root.AddComponent<Recorder>(&log, "root");
  child.AddComponent<Recorder>(&log, "child");
  // Both refs are taken while the objects live, because after the frame the plain references above
  // dangle and only a ref can tell that its object is gone.
  Ref<SceneObject> childRef = child.GetRef();
  Ref<Recorder> recRef = rr.RefAs<Recorder>();

  struct SelfDestroyer : Component {
    // Looks at the state between marking and removal: right after Destroy the object already reads
    // as destroyed and cannot be found by name, yet its component is still there to run the rest
    // of Update.
    void Update() override {
      world().Destroy(gameObject());
      world().Destroy(gameObject());  // twice is harmless
      *markedButAlive = gameObject().IsDestroyed() && world().FindObject("root") == nullptr;
    }
    // Points at a local of the test, since the component itself no longer exists when the result
    // is read.
    bool* markedButAlive = nullptr;
  };
  bool markedButAlive = false;
  root.AddComponent<SelfDestroyer>().markedButAlive = &markedButAlive;
  world.Step(kFrame);
  EXPECT_TRUE(markedButAlive);
  EXPECT_FALSE(childRef);
  EXPECT_FALSE(recRef);
  EXPECT_EQ(world.FindObject("child"), nullptr);
  EXPECT_TRUE(world.Objects().empty());
  int destroys = 0;
  // Adds 1 for each matching line. Two recorders give exactly 2, so neither the second Destroy nor
  // the child being taken along with its parent may run a hook twice.
  for (auto& l : log) destroys += l.ends_with("OnDestroy");
  EXPECT_EQ(destroys, 2);
  // OnDisable comes before OnDestroy.
  auto pos = [&](const std::string& s) { return std::find(log.begin(), log.end(), s) - log.begin(); };
  // A missing entry gives the size of the log as its position, so an OnDisable that never ran
  // fails this check too.
  EXPECT_LT(pos("root.OnDisable"), pos("root.OnDestroy"));
  EXPECT_LT(pos("child.OnDisable"), pos("child.OnDestroy"));
}

TEST_F(WorldFixture, ObjectsCreatedDuringUpdateStartNextFrame) {
  struct Spawner : Component {
    void Update() override {
      // Spawns on the first Update only; the second frame must add no further recorder.
      if (spawned++ == 0) {
        auto& o = world().CreateObject("spawned");
        child = &o.AddComponent<Recorder>(log, "spawned");
      }
    }
    std::vector<std::string>* log = nullptr;
    Recorder* child = nullptr;
    int spawned = 0;
  };
  auto& s = world.CreateObject("spawner").AddComponent<Spawner>();
  // Set after AddComponent but before the first Step, as Update hands the pointer on to the
  // recorder it makes.
  s.log = &log;
  world.Step(kFrame);
  ASSERT_NE(s.child, nullptr);
  // The new component exists by the end of the frame that made it but has seen no Update in it;
  // its first comes with the next Step.
  EXPECT_EQ(s.child->updates, 0);
  world.Step(kFrame);
  EXPECT_EQ(s.child->updates, 1);
}

TEST_F(WorldFixture, HooksRunInAttachOrderAmongComponentsWithoutThem) {
  // Components with no per-frame hooks of their own drop out of the frame
  // loop; the rest keep their order, whatever comes, goes or is found empty.
  struct Plain : Component {};
  struct LateOnly : Component {
    void LateUpdate() override { log->push_back(name + ".LateUpdate"); }
    std::vector<std::string>* log = nullptr;
    std::string name;
  };
  auto recorder = [&](const char* name) -> Recorder& {
    auto& r = world.CreateObject(name).AddComponent<Recorder>(&log, name);
    r.logUpdates = true;
    return r;
  };
  recorder("a");
  auto& plain = world.CreateObject("plain").AddComponent<Plain>();
  // Sits on the same object as the component without hooks and between a and b in attach order, so
  // its LateUpdate has to come between theirs while Update skips it.
  auto& late = plain.gameObject().AddComponent<LateOnly>();
  late.log = &log;
  late.name = "late";
  recorder("b");
  // Two frames get Start out of the way, and the clear then leaves a log of one plain frame.
  Frames(2);
  log.clear();
  Frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"a.Update", "b.Update", "a.LateUpdate", "late.LateUpdate", "b.LateUpdate"}));
  recorder("c");
  world.Destroy(plain.gameObject());
  // Cleared after c was attached, because Awake and OnEnable are logged at once. The destroyed
  // object is only marked here, yet its LateUpdate must already be missing from the coming frame.
  log.clear();
  Frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"c.Start", "a.Update", "b.Update", "c.Update", "a.LateUpdate", "b.LateUpdate",
                                           "c.LateUpdate"}));
}

TEST_F(WorldFixture, FixedStepsFollowTheScaledClock) {
  struct Cases {
    float scale, fixed;
  };
  // Scale and fixed step shrink together, so both cases give the same count: 1 / 0.02 and 0.1 /
  // 0.002 are both 50. A clock that ignored the scale would cut the second case into 500 steps.
  for (Cases c : {Cases{1.0f, 0.02f}, Cases{0.1f, 0.002f}}) {
    // Each case gets its own world, so its clocks and leftover fixed time start from zero.
    Services svc;
    World w(svc);
    w.SetTimeScale(c.scale);
    w.SetFixedDeltaTime(c.fixed);
      auto& r = w.CreateObject("r").AddComponent<Recorder>(&log, "r");
    for (int i = 0; i < 60; ++i) w.Step(kFrame);
    // 1 s of real time is `scale` game seconds, cut into fixed steps.
    EXPECT_EQ(r.fixed, 50) << "scale " << c.scale;
    EXPECT_NEAR(w.time().time, c.scale, 1e-4);
    EXPECT_NEAR(w.time().realtime, 1.0, 1e-4);
  }
  // A long hitch is capped.
  auto& r = world.CreateObject("r").AddComponent<Recorder>(&log, "r");
  world.Step(1.0f);
  EXPECT_EQ(r.fixed, World::kMaxFixedStepsPerFrame);
  world.Step(kFrame);
  // At most one more step may follow, so the time cut off by the cap is dropped and not caught up
  // over later frames.
  EXPECT_LE(r.fixed, World::kMaxFixedStepsPerFrame + 1);
}

TEST_F(WorldFixture, TagsFindOnlyActiveObjects) {
  auto& a = world.CreateObject("a");
  a.SetTag("Head");
  auto& b = world.CreateObject("b");
  b.SetTag("Head");
  b.SetActive(false);
  EXPECT_EQ(world.FindWithTag("Head"), &a);
  // Both objects carry the tag, and the count is 1 because the inactive one is left out.
  EXPECT_EQ(world.FindObjectsWithTag("Head").size(), 1u);
  a.SetActive(false);
  EXPECT_EQ(world.FindWithTag("Head"), nullptr);
  EXPECT_EQ(world.FindObject("b"), &b);  // by name, inactive too

  // Retagged, made or destroyed after a lookup: the next lookup sees it.
  b.SetActive(true);
  b.SetTag("Hand");
  auto& c = world.CreateObject("c");
  c.SetTag("Head");
  a.SetActive(true);
  // The list is in creation order: a comes first although it was switched on again after c was
  // made and tagged.
  EXPECT_EQ(world.FindObjectsWithTag("Head"), (std::vector<pc::SceneObject*>{&a, &c}));
  EXPECT_EQ(world.FindWithTag("Hand"), &b);
  world.Destroy(a);
  // No frame has been stepped since Destroy, so marking alone must take the object out of tag
  // lookups.
  EXPECT_EQ(world.FindWithTag("Head"), &c);
}

TEST_F(WorldFixture, FindObjectWithATestTakesTheFirstItAccepts) {
  auto active = [](const pc::SceneObject& o) { return o.ActiveInHierarchy(); };
  auto& off = world.CreateObject("Button");
  off.SetActive(false);
  auto& gone = world.CreateObject("Button");
  auto& on = world.CreateObject("Button");
  auto& later = world.CreateObject("Button");
  world.Destroy(gone);
  // Runs the pending destruction, so the lookup must step over a removed object as well as an
  // inactive one of the same name.
  world.Step(kFrame);
  EXPECT_EQ(world.FindObject("Button", active), &on);
  on.SetActive(false);
  EXPECT_EQ(world.FindObject("Button", active), &later);
  EXPECT_EQ(world.FindObject("Other", active), nullptr);
  later.SetName("Other");  // renamed, and new ones found after a lookup
  auto& fresh = world.CreateObject("Button");
  EXPECT_EQ(world.FindObject("Other", active), &later);
  EXPECT_EQ(world.FindObject("Button", active), &fresh);
  // With a test that accepts everything the earliest match wins, even an inactive one, so leaving
  // out inactive objects is up to the test passed in.
  EXPECT_EQ(world.FindObject("Button", [](const pc::SceneObject&) { return true; }), &off);
}

// --- Delayed calls ---

TEST_F(WorldFixture, DelayedCallsRunOnceAndKilledOnesNever) {
  int ran = 0, killed = 0, zero = 0;
  auto h = world.DelayedCall(0.5f, [&] { ++ran; });
  auto k = world.DelayedCall(0.5f, [&] { ++killed; });
  world.DelayedCall(0, [&] { ++zero; });
  EXPECT_TRUE(k.IsActive());
  k.Kill();
  k.Kill();
  EXPECT_FALSE(k.IsActive());
  world.Step(kFrame);
  EXPECT_EQ(zero, 1);
  // Together with the step above this makes 29 frames, about 0.483 s, one short of the 30 that 0.5
  // s takes. The two frames after it reach 31, which leaves one spare for float rounding.
  Frames(28);
  EXPECT_EQ(ran, 0);
  EXPECT_TRUE(h.IsActive());
  Frames(2);
  EXPECT_EQ(ran, 1);
  EXPECT_FALSE(h.IsActive());
  Frames(60);
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(killed, 0);
  // A handle that was never tied to a call must accept Kill and report itself inactive.
  DelayedCallHandle empty;
  empty.Kill();
  EXPECT_FALSE(empty.IsActive());
}

TEST_F(WorldFixture, RealTimeCallsIgnoreTheTimeScale) {
  world.SetTimeScale(0.1f);
  int game = 0, real = 0;
  // Stores the frame number at which the call ran, so the two clocks can be compared in frames.
  world.DelayedCall(0.3f, [&] { game = world.time().frameCount; });
  world.DelayedCall(0.3f, [&] { real = world.time().frameCount; }, TimeMode::Real);
  Frames(200);
  EXPECT_NEAR(real, 18, 1);
  EXPECT_NEAR(game, 180, 1);  // 0.3 game seconds at a tenth of the speed: 3 real seconds
}

// A paused app stands still: frames run (Update, for a game that draws its
// pause) but no game or real time passes, so physics, delayed calls and
// routines wait; resumed, everything goes on from where it stood.
TEST_F(WorldFixture, APausedAppStandsStillUntilItResumes) {
  auto& r = world.CreateObject("r").AddComponent<Recorder>(&log, "r");
  int game = 0, real = 0;
  world.DelayedCall(0.1f, [&] { ++game; });
  world.DelayedCall(0.1f, [&] { ++real; }, TimeMode::Real);
  Frames(3);
  // A copy, not a reference, since the comparison below needs the values from before the pause.
  const Time before = world.time();
  const int fixedBefore = r.fixed, updatesBefore = r.updates;
  world.NotifyPause(true);
  EXPECT_TRUE(world.AppPaused());
  Frames(30);
  EXPECT_EQ(world.time().time, before.time);
  EXPECT_EQ(world.time().realtime, before.realtime);
  EXPECT_EQ(r.fixed, fixedBefore);
  EXPECT_EQ(r.updates, updatesBefore + 30);
  EXPECT_EQ(game + real, 0);
  world.NotifyPause(false);
  // 0.1 s is 6 frames and 3 + 4 make 7, one spare for rounding. Had the 30 paused frames counted,
  // both calls would have run during the pause.
  Frames(4);
  EXPECT_EQ(game + real, 2) << "0.1 s in all: 3 frames before the pause, 4 after";
  EXPECT_GT(r.fixed, fixedBefore);
}

// --- Routines ---

namespace {
// Has no behaviour of its own; it is there to own routines, which are started on a component and
// stop with it.
struct Host : Component {};

// Counts before it waits, so n is 1 as soon as the routine is started and grows by one per frame.
// The loop has no end, so only stopping it from outside ends it.
Routine CountFrames(int* n) {
  for (;;) {
    ++*n;
    co_await NextFrame();
  }
}
Routine Inner(std::vector<int>* out) {
  out->push_back(2);
  co_await WaitForSeconds(0.1f);
  out->push_back(3);
}
// Together with Inner it writes 1 to 5 in the order the code must run: 2 and 3 belong to the inner
// routine, so 4 can appear only once that one has finished.
Routine Outer(std::vector<int>* out) {
  out->push_back(1);
  co_await Inner(out);
  out->push_back(4);
  co_await EndOfFrame();
  out->push_back(5);
}
Routine WaitGame(World* w, int64_t* doneFrame, float s, bool real) {
  if (real)
    co_await WaitForSecondsRealtime(s);
  else
    co_await WaitForSeconds(s);
  *doneFrame = w->time().frameCount;
}
}  // namespace

TEST_F(WorldFixture, RoutineRunsAtOnceThenOncePerFrame) {
  auto& h = world.CreateObject("h").AddComponent<Host>();
  int n = 0;
  auto handle = h.StartCoroutine(CountFrames(&n));
  EXPECT_EQ(n, 1);
  Frames(3);
  EXPECT_EQ(n, 4);
  EXPECT_TRUE(handle.IsRunning());
  handle.Stop();
  EXPECT_FALSE(handle.IsRunning());
  Frames(2);
  EXPECT_EQ(n, 4);
}

TEST_F(WorldFixture, NestedRoutinesRunInnerToItsEndFirst) {
  auto& h = world.CreateObject("h").AddComponent<Host>();
  std::vector<int> out;
  h.StartCoroutine(Outer(&out));
  EXPECT_EQ(out, (std::vector<int>{1, 2}));
  // Five frames are about 0.083 s, short of the 0.1 s the inner routine waits for.
  Frames(5);
  EXPECT_EQ(out, (std::vector<int>{1, 2}));
  world.Step(kFrame);  // 0.1 s has passed: inner ends, outer goes on to the end of this frame
  EXPECT_EQ(out, (std::vector<int>{1, 2, 3, 4, 5}));

  // Stopped while the inner one waits: both frames go, neither resumes.
  std::vector<int> stopped;
  auto handle = h.StartCoroutine(Outer(&stopped));
  world.Step(kFrame);
  handle.Stop();
  // Ten frames go well past the 0.1 s wait, so an inner routine that had survived Stop would have
  // added its 3 by now.
  Frames(10);
  EXPECT_EQ(stopped, (std::vector<int>{1, 2}));
}

TEST_F(WorldFixture, GameTimeWaitsStretchUnderSlowMotionRealTimeOnesDoNot) {
  auto& h = world.CreateObject("h").AddComponent<Host>();
  world.SetTimeScale(0.1f);
  int64_t game = -1, real = -1;
  h.StartCoroutine(WaitGame(&world, &game, 0.3f, false));
  h.StartCoroutine(WaitGame(&world, &real, 0.3f, true));
  Frames(200);
  EXPECT_NEAR(static_cast<double>(game), 180, 1);  // 3 real seconds
  EXPECT_NEAR(static_cast<double>(real), 18, 1);
}

TEST_F(WorldFixture, RoutinesStopWithTheirComponent) {
  struct Case {
    const char* what;
    std::function<void(SceneObject&, Host&)> stop;
  };
  // Each case stops the same routine in another way: through the component, its object, the
  // routine's name or all at once.
  std::vector<Case> cases = {
      {"disable", [](SceneObject&, Host& h) { h.SetEnabled(false); }},
      {"deactivate", [](SceneObject& o, Host&) { o.SetActive(false); }},
      {"destroy", [this](SceneObject& o, Host&) { world.Destroy(o); }},
      {"by name", [](SceneObject&, Host& h) { h.StopCoroutine("count"); }},
      {"all", [](SceneObject&, Host& h) { h.StopAllCoroutines(); }},
  };
  for (auto& c : cases) {
    auto& o = world.CreateObject(c.what);
    auto& h = o.AddComponent<Host>();
    int n = 0;
    // The name given here is what the "by name" case asks for. The routine counts 1 at once and 2
    // in the single step before the stop, so a 3 would mean it ran on.
    auto handle = h.StartCoroutine("count", CountFrames(&n));
    world.Step(kFrame);
    c.stop(o, h);
    Frames(3);
    EXPECT_EQ(n, 2) << c.what;
    // In the destroy case the component is already gone here, so the handle must be able to answer
    // without it.
    EXPECT_FALSE(handle.IsRunning()) << c.what;
  }
}

TEST_F(WorldFixture, ARoutineMayDestroyOrDisableItsOwnObject) {
  auto& o = world.CreateObject("o");
  auto& h = o.AddComponent<Host>();
  bool after = false;
  // The routine gets its state as parameters and captures nothing: parameters are copied into the
  // coroutine frame, while captures stay in the lambda object and are lost if that goes first.
  auto selfStop = [](SceneObject* obj, bool* after) -> Routine {
    co_await NextFrame();
    obj->SetActive(false);  // stops this very routine, once it suspends
    *after = true;
    co_await NextFrame();
    *after = false;  // never reached
  };
  h.StartCoroutine(selfStop(&o, &after));
  Frames(3);
  EXPECT_TRUE(after);
  auto& o2 = world.CreateObject("o2");
  auto& h2 = o2.AddComponent<Host>();
  int n = 0;
  auto killer = [](World* w, SceneObject* obj, int* n) -> Routine {
    for (;;) {
      ++*n;
      // The first run happens inside StartCoroutine, so the object is marked before that call
      // returns. The routine must not be resumed afterwards, which is why n stays at 1.
      w->Destroy(*obj);
      co_await NextFrame();
    }
  };
  h2.StartCoroutine(killer(&world, &o2, &n));
  Frames(3);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(world.FindObject("o2"), nullptr);
}

TEST_F(WorldFixture, WaitUntilChecksOncePerFrame) {
  auto& h = world.CreateObject("h").AddComponent<Host>();
  bool open = false, done = false;
  auto r = [](bool* open, bool* done) -> Routine {
    // The inner lambda copies the pointer, so each check reads the test's current value of the
    // flag and not the one it had at the start.
    co_await WaitUntil([open] { return *open; });
    *done = true;
  };
  h.StartCoroutine(r(&open, &done));
  Frames(5);
  EXPECT_FALSE(done);
  open = true;
  world.Step(kFrame);
  EXPECT_TRUE(done);
}

TEST_F(WorldFixture, InputEdgesLastOneFrame) {
  world.input().PointerDown({10, 20});
  world.input().KeyDown("Space");
  EXPECT_TRUE(world.input().PointerWentDown());
  EXPECT_TRUE(world.input().KeyWentDown("Space"));
  // The presses above were reported before this frame ran. One Step uses up the edges, while the
  // held state of the pointer lasts until it is released.
  world.Step(kFrame);
  EXPECT_FALSE(world.input().PointerWentDown());
  EXPECT_FALSE(world.input().KeyWentDown("Space"));
  EXPECT_TRUE(world.input().Pointer().pressed);
}

TEST_F(WorldFixture, OneFrameRunsItsStepsInOrder) {
  // Logs each stage the world calls on a system, so its order can be compared with the hooks,
  // routines, delayed calls and tweens that write to the same list.
  struct Probe : System {
    explicit Probe(std::vector<std::string>* l) : log(l) {}
    void PollEvents(World&) override { log->push_back("events"); }
    void FixedStep(World&, float) override { log->push_back("physics"); }
    void AfterFixedStep(World&) override { log->push_back("contacts"); }
    void Update(World&) override { log->push_back("systems"); }
    void Render(World&) override { log->push_back("render"); }
    // The object is still whole at this point, as its name can be read.
    void OnObjectDestroyed(World&, SceneObject& o) override { log->push_back("destroyed " + o.Name()); }
    std::vector<std::string>* log;
  } probe(&log);
  struct Hooks : Component {
    std::vector<std::string>* log = nullptr;
    void Start() override { log->push_back("Start"); }
    void FixedUpdate() override { log->push_back("FixedUpdate"); }
    void Update() override { log->push_back("Update"); }
    void LateUpdate() override { log->push_back("LateUpdate"); }
    void OnApplicationPause(bool p) override { log->push_back(p ? "paused" : "resumed"); }
  };
  world.AddSystem(&probe);
  auto& o = world.CreateObject("o");
  auto& h = o.AddComponent<Hooks>();
  h.log = &log;
  auto eof = [](std::vector<std::string>* log) -> Routine {
    // Waiting first moves the entry into the stepped frame; without it "routine" would be logged
    // inside StartCoroutine, ahead of "events".
    co_await NextFrame();
    log->push_back("routine");
    co_await EndOfFrame();
    log->push_back("end of frame");
  };
  h.StartCoroutine(eof(&log));
  world.DelayedCall(0, [&] { log.push_back("delayed"); });
  TweenValue(world, 0, 1, 1, [&](float) {
    // Several setter calls in a row count as one entry, so the test fixes where tweens run in the
    // frame and not how often they write.
    if (log.empty() || log.back() != "tween") log.push_back("tween");
  });
  world.Step(0.02f);
  world.NotifyPause(true);
  world.Destroy(o);
  world.NotifyPause(false);  // pending destruction: no longer told
  // A frame of no length takes no fixed step but still polls, updates tweens and systems, and
  // renders. The hooks of the marked object stay silent, and its removal comes last, after render.
  world.Step(0.0f);
  // The probe is a local and dies before the world does, so it has to be taken out while it still
  // exists.
  world.RemoveSystem(&probe);
  EXPECT_EQ(log, (std::vector<std::string>{"events", "Start", "FixedUpdate", "physics", "contacts", "Update",
                                           "routine", "delayed", "tween", "systems", "LateUpdate", "render",
                                           "end of frame", "paused", "events", "tween", "systems", "render",
                                           "destroyed o"}));
}

TEST_F(WorldFixture, AThrowingRoutineIsLoggedAndStopsItsWholeChain) {
  auto& h = world.CreateObject("h").AddComponent<Host>();
  std::vector<std::string> lines;
  int sink = AddLogSink([&](std::string_view l) { lines.emplace_back(l); });
  bool outerResumed = false;
  auto thrower = []() -> Routine {
    // Suspending first makes the throw happen during a later Step, so it comes up in the frame
    // loop and not in StartCoroutine.
    co_await NextFrame();
    throw std::runtime_error("bad table");
  };
  auto outer = [](decltype(thrower) inner, bool* resumed) -> Routine {
    co_await inner();
    *resumed = true;
  };
  auto handle = h.StartCoroutine(outer(thrower, &outerResumed));
  Frames(3);
  // The sink writes into a local list and so must be gone before the test returns.
  RemoveLogSink(sink);
  EXPECT_FALSE(outerResumed);
  EXPECT_FALSE(handle.IsRunning());
  // The failure is reported once for the whole chain, not once per routine in it.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("bad table"), std::string::npos);
}

TEST_F(WorldFixture, ObjectsMadeUnderADoomedParentGoWithIt) {
  struct Mourner : Component {
    void OnDestroy() override {
      // Makes a child while its parent is being removed, after the marking of the parent's
      // children is already over. It must go too, or the world would not end up empty.
      auto& late = world().CreateObject("late", &transform());
      made = late.GetRef();
    }
    Ref<SceneObject> made;
  };
  auto& o = world.CreateObject("o");
  auto& m = o.AddComponent<Mourner>();
  world.Destroy(o);
  auto& early = world.CreateObject("early", &o.transform());  // same frame, before the flush
  Ref<SceneObject> earlyRef = early.GetRef();
  // The parent was only marked so far, but a child created under it counts as destroyed from the
  // start.
  EXPECT_TRUE(early.IsDestroyed());
  (void)m;
  // Two frames are run so that an object made during the first one's removals has a second in
  // which to go.
  world.Step(kFrame);
  world.Step(kFrame);
  EXPECT_FALSE(earlyRef);
  EXPECT_TRUE(world.Objects().empty());
}

namespace {
struct Marker : Component {};
struct SubMarker : Marker {};
}  // namespace

// The per-type lists behind FindComponents are cached: they must follow
// components being added and objects going, and keep creation order.
TEST_F(WorldFixture, FindComponentsFollowsAddsDestroysAndActivation) {
  // Joins the names in the order found, so one string compare checks both which components are
  // listed and their order.
  auto names = [&](bool inactive) {
    std::string out;
    for (Marker* m : world.FindComponents<Marker>(inactive)) out += m->gameObject().Name();
    return out;
  };
  auto& a = world.CreateObject("a");
  auto& b = world.CreateObject("b");
  auto& c = world.CreateObject("c", &b.transform());
  b.AddComponent<SubMarker>();  // subclasses count
  EXPECT_EQ(names(false), "b");
  a.AddComponent<Marker>();  // later attach, earlier object: creation order wins
  c.AddComponent<Marker>();
  EXPECT_EQ(names(false), "abc");

  b.SetActive(false);
  // Switching b off hides its child c as well, while a search that includes inactive objects still
  // lists all three.
  EXPECT_EQ(names(false), "a");
  EXPECT_EQ(names(true), "abc");
  b.SetActive(true);

  world.Destroy(b);  // b and its child c are gone from finds at once
  EXPECT_EQ(names(true), "a");
  Frames(1);
  EXPECT_EQ(names(true), "a");
  world.CreateObject("d").AddComponent<Marker>();
  EXPECT_EQ(names(false), "ad");
  // The only SubMarker went with b, so the list for the subclass must have emptied along with the
  // one for its base.
  EXPECT_EQ(world.FindComponents<SubMarker>(true).size(), 0u);
}
