/*
 * Pins down when the engine calls into components, systems, coroutines and scene events, and what
 * happens to objects as they wake, sleep and die. Most tests attach probes that append a word to a
 * shared Journal, run a known number of frames, and compare the whole list, so both a missing call
 * and a wrong order show up. Others use counters to check that a callback reaches exactly the
 * components that have it. Loads and destruction are requested first and carried out by a later
 * frame, so many checks come in pairs, before and after Frames(1).
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>

#include "SceneTestKit.h"

namespace wr {
namespace {
using test::EngineWithScene;
using test::Journal;
using test::Tracker;

// Records the engine-module hooks into the same journal as the components.
class JournalSystem : public EngineSystem {
 public:
  // Keeps a reference, so the journal must outlive the engine that owns this system.
  explicit JournalSystem(Journal& j) : j_(j) {}
  void OnSimulate(float) override { j_.push_back("simulate"); }
  void OnTriggers() override { j_.push_back("triggers"); }
  void OnRender() override { j_.push_back("render"); }

 private:
  Journal& j_;
};

// Each coroutine waits before it records, so starting one adds nothing to the journal. Its first
// entry appears only when the engine resumes it at the matching point of a frame.
class RoutineProbe : public Component {
  WR_COMPONENT(RoutineProbe)
 public:
  Journal* journal = nullptr;
  Routine FixedLoop() {
    for (;;) {
      co_await NextFixedStep{};
      journal->push_back("fixed-routine");
    }
  }
  Routine FrameLoop() {
    for (;;) {
      co_await NextFrame{};
      journal->push_back("frame-routine");
    }
  }
  Routine EndLoop() {
    for (;;) {
      co_await EndOfFrame{};
      journal->push_back("end-of-frame");
    }
  }
  void Start() override {
    StartRoutine(FixedLoop());
    StartRoutine(FrameLoop());
    StartRoutine(EndLoop());
  }
};

TEST(FrameOrder, OneFrameWithOneFixedStepRunsThePhasesInTheDocumentedOrder) {
  Journal j;
  EngineWithScene env([&](Scene& s) {
    GameObject* o = s.CreateObject("o");
    auto* t = o->AddComponent<Tracker>();
    t->journal = &j;
    o->AddComponent<RoutineProbe>()->journal = &j;
  });
  env.engine.AddSystem(std::make_unique<JournalSystem>(j));
  env.Load();
  env.engine.RunFrame(0.02f);  // starts happen here; routines begin waiting
  // Drops the entries from waking and starting, so that the comparison below covers one ordinary
  // frame only.
  j.clear();
  env.engine.RunFrame(0.02f);  // exactly one fixed step
  // Coroutines waiting for a fixed step resume after simulation and triggers, those waiting for a
  // frame resume between Update and LateUpdate, and those waiting for the end of the frame resume
  // after rendering.
  Journal expected = {"fixed", "simulate", "triggers", "fixed-routine", "update",
                      "frame-routine", "late", "render", "end-of-frame"};
  EXPECT_EQ(j, expected);
}

TEST(FrameOrder, TheOrderTableListsEveryPhaseOnce) {
  std::vector<FramePhase> all(kFixedStepPhases.begin(), kFixedStepPhases.end());
  all.insert(all.end(), kFramePhases.begin(), kFramePhases.end() - 1);
  // A set drops duplicates, so equal sizes mean that no phase was listed twice.
  std::set<FramePhase> unique(all.begin(), all.end());
  EXPECT_EQ(unique.size(), all.size());
  EXPECT_EQ(all.size() + 1, static_cast<size_t>(FramePhase::Count));  // + Starts
}

TEST(SceneLoad, EveryObjectWakesAndEnablesThenLoadedEventThenStarts) {
  Journal j;
  EngineWithScene env([&](Scene& s) {
    for (const char* name : {"a", "b"}) {
      auto* t = s.CreateObject(name)->AddComponent<Tracker>();
      t->journal = &j;
      t->tag = name;
      t->logFrames = false;
      j.push_back(std::string("built:") + name);  // nothing wakes while the builder runs
    }
  });
  env.engine.Scenes().sceneLoaded.Add([&](Scene& s, LoadSceneMode) { j.push_back("loaded:" + s.Name()); });
  env.Load();
  env.Frames(1);
  // Waking goes object by object, with awake and enable together, so a is already enabled before b
  // awakes. Starts wait until the scene has been announced as loaded, so a sceneLoaded handler
  // sees objects that are awake but not started.
  Journal expected = {"built:a", "built:b", "a:awake", "a:enable", "b:awake",
                      "b:enable", "loaded:Test", "a:start", "b:start"};
  EXPECT_EQ(j, expected);
}

TEST(SceneLoad, LoadingAnotherSceneDisablesThenDestroysTheOldOneAfterTheFrame) {
  Journal j;
  EngineWithScene env([&](Scene& s) {
    auto* t = s.CreateObject("old")->AddComponent<Tracker>();
    t->journal = &j;
    t->logFrames = false;
  });
  env.engine.Scenes().RegisterScene("Next", [](Scene& s) { s.CreateObject("new"); });
  env.Load();
  env.Frames(1);
  // Held as a handle and not as a pointer, because it is tested again after the object has been
  // destroyed.
  Handle<GameObject> old = env.scene().FindRoot("old");
  j.clear();
  env.engine.Scenes().LoadScene("Next");
  EXPECT_TRUE(old) << "single load waits for the end of the frame";
  EXPECT_TRUE(j.empty());
  env.Frames(1);
  EXPECT_EQ(j, (Journal{"disable", "destroy"}));
  EXPECT_FALSE(old);
  EXPECT_EQ(env.engine.Scenes().ActiveScene()->Name(), "Next");
}

TEST(SceneLoad, AsyncLoadWaitsAtNinetyPercentUntilAllowed) {
  EngineWithScene env;
  env.engine.Scenes().RegisterScene("Next", [](Scene& s) { s.CreateObject("x"); });
  env.Load();
  auto op = env.engine.Scenes().LoadSceneAsync("Next");
  // Cleared before any frame runs, so the load cannot activate the scene first. Progress then
  // stops at 0.9 however many frames pass, and the old scene stays active.
  op->allowSceneActivation = false;
  env.Frames(20);
  EXPECT_FLOAT_EQ(op->Progress(), 0.9f);
  EXPECT_FALSE(op->IsDone());
  EXPECT_EQ(env.engine.Scenes().ActiveScene()->Name(), "Test");
  op->allowSceneActivation = true;
  env.Frames(1);
  EXPECT_TRUE(op->IsDone());
  EXPECT_FLOAT_EQ(op->Progress(), 1.0f);
  EXPECT_EQ(env.engine.Scenes().ActiveScene()->Name(), "Next");
}

TEST(Activation, InactiveObjectsWaitToWakeAndGetNoUpdates) {
  Journal j;
  EngineWithScene env;
  env.Load();
  GameObject* parent = env.scene().CreateObject("parent");
  parent->SetActive(false);
  GameObject* child = parent->CreateChild("child");
  // The child itself is active; only its parent is not. That is enough to hold back waking.
  auto* t = child->AddComponent<Tracker>();
  t->journal = &j;
  env.Frames(2);
  EXPECT_TRUE(j.empty()) << "an inactive hierarchy does not wake";
  parent->SetActive(true);
  // Checked without running a frame: activating the parent wakes the child inside the SetActive
  // call.
  EXPECT_EQ(j, (Journal{"awake", "enable"}));
  env.Frames(1);
  parent->SetActive(false);
  EXPECT_EQ(j.back(), "disable");
  // The journal's length is the baseline here, since a single further callback would make it grow.
  size_t n = j.size();
  env.Frames(3);
  EXPECT_EQ(j.size(), n) << "no updates while inactive";
}

TEST(Activation, DisablingOneComponentStopsItsUpdatesOnly) {
  Journal j;
  EngineWithScene env;
  env.Load();
  auto* a = env.scene().CreateObject("o")->AddComponent<Tracker>();
  a->journal = &j;
  a->tag = "a";
  env.Frames(1);
  a->SetEnabled(false);
  j.clear();
  env.Frames(2);
  EXPECT_TRUE(j.empty());
  a->SetEnabled(true);
  // Enabling again repeats neither awake nor start; those happen once in a component's life.
  EXPECT_EQ(j, (Journal{"a:enable"}));
}

// Publishes itself in a static handle while awake. The static outlives each engine and is shared
// by the tests that use this class. OnDestroy clears it only if it still refers to this object, so
// destroying an older instance does not wipe out a newer one that has taken its place.
class Singleton : public Component {
  WR_COMPONENT(Singleton)
 public:
  static inline Handle<Singleton> instance;
  void Awake() override { instance = this; }
  void OnDestroy() override {
    if (instance == this) instance = nullptr;
  }
};

TEST(Handles, DestroyedObjectAndStaticInstanceReadEmptyAfterTheFrame) {
  EngineWithScene env;
  env.Load();
  GameObject* o = env.scene().CreateObject("svc");
  o->AddComponent<Singleton>();
  Handle<GameObject> h(o);
  // No frame has run yet: adding a component to an active object in a loaded scene wakes it at
  // once.
  ASSERT_TRUE(Singleton::instance);
  GameObject::Destroy(o);
  EXPECT_TRUE(h) << "destruction is deferred to the end of the frame";
  env.Frames(1);
  EXPECT_FALSE(h);
  EXPECT_FALSE(Singleton::instance);
}

TEST(Handles, AStaleInstanceIsEmptyEvenWithoutItsOwnCleanup) {
  EngineWithScene env;
  env.Load();
  GameObject* o = env.scene().CreateObject("svc");
  o->AddComponent<Singleton>();
  Handle<Singleton> held = Singleton::instance;
  GameObject* o2 = env.scene().CreateObject("svc2");
  o2->AddComponent<Singleton>();  // latest wins
  EXPECT_NE(Singleton::instance.Get(), held.Get());
  GameObject::Destroy(o2);
  env.Frames(1);
  // The handle does not fall back to the first object, although that one is still alive, as held
  // shows.
  EXPECT_FALSE(Singleton::instance);
  EXPECT_TRUE(held);
}

TEST(Destroy, HandlersMayDestroyOtherObjectsInsideCallbacks) {
  EngineWithScene env;
  env.Load();
  GameObject* victim = env.scene().CreateObject("victim");
  auto* t = victim->AddComponent<Tracker>();
  Journal j;
  // The component woke inside AddComponent, before it had a journal, so the list expected below
  // begins with start. Start still runs although Destroy was asked before the frame, because the
  // object stays alive until the frame ends.
  t->journal = &j;
  t->logFrames = false;
  Event<> ev;
  ev.Add([&] { GameObject::Destroy(victim); });
  ev.Add([&] { GameObject::Destroy(victim); });  // twice is harmless
  ev.Invoke();
  env.Frames(1);
  EXPECT_EQ(j, (Journal{"start", "disable", "destroy"})) << "OnDestroy runs once however often Destroy was asked";
  EXPECT_EQ(env.scene().FindRoot("victim"), nullptr);
}

// Frame callbacks: the engine walks only the components that have one of
// their own, so each way a type can come by one must still be called.
struct CallCounts {
  // The order of the members matters: the test table fills them by position, so {0, 1, 1} means no
  // Update, one LateUpdate and one FixedUpdate.
  int update = 0, late = 0, fixed = 0;
};
class UpdateOnly : public Component {
  WR_COMPONENT(UpdateOnly)
 public:
  CallCounts* counts = nullptr;
  void Update() override { ++counts->update; }
};
// Overrides its callbacks as private members. A virtual call through Component still reaches them,
// since access is checked against the class named in the call, but code that names them through
// this class from outside would not compile. Finding out which callbacks a type has must therefore
// not depend on their being public.
class PrivateCallbacks : public Component {
  WR_COMPONENT(PrivateCallbacks)
 public:
  CallCounts* counts = nullptr;

 private:
  void LateUpdate() override { ++counts->late; }
  void FixedUpdate() override { ++counts->fixed; }
};
// Inherits its FixedUpdate from a registered base and adds nothing.
class InheritsFixed : public PrivateCallbacks {
  WR_COMPONENT(InheritsFixed)
};
class Quiet : public Component {
  WR_COMPONENT(Quiet)
 public:
  // Unused by this class itself; UnregisteredLoud inherits it for its counting.
  CallCounts* counts = nullptr;
};
// Not registered, derived from a registered type without callbacks: its
// Type() answers for the base.
class UnregisteredLoud : public Quiet {
 public:
  void Update() override { ++counts->update; }
  void LateUpdate() override { ++counts->late; }
  void FixedUpdate() override { ++counts->fixed; }
};

// Runs each way of having a callback through a fresh engine, once as built and once as a clone,
// and compares the number of calls with the table. Both routes matter because a clone is created
// from type information and not by the AddComponent call in the table.
TEST(FrameCallbacks, EveryComponentGetsTheCallbacksItHasHoweverItsTypeIsKnown) {
  auto& r = TypeRegistry::Get();
  r.Register<UpdateOnly, Component>("UpdateOnly");
  r.Register<PrivateCallbacks, Component>("PrivateCallbacks");
  r.Register<InheritsFixed, PrivateCallbacks>("InheritsFixed");
  r.Register<Quiet, Component>("Quiet");
  struct Case {
    const char* name;
    std::function<Component*(GameObject&)> add;
    CallCounts want;  // per frame with one fixed step
  };
  const Case cases[] = {
      {"registered, Update only", [](GameObject& o) { return o.AddComponent<UpdateOnly>(); }, {1, 0, 0}},
      {"registered, callbacks declared private", [](GameObject& o) { return o.AddComponent<PrivateCallbacks>(); },
       {0, 1, 1}},
      {"registered, callbacks inherited", [](GameObject& o) { return o.AddComponent<InheritsFixed>(); }, {0, 1, 1}},
      {"unregistered type derived from a quiet one",
       [](GameObject& o) { return o.AddComponent(std::make_unique<UnregisteredLoud>()); }, {1, 1, 1}},
  };
  for (const Case& c : cases)
    for (bool cloned : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (cloned ? ", a clone" : ""));
      if (cloned && std::string(c.name).starts_with("unregistered")) continue;  // cannot be cloned
      CallCounts counts;
      test::EngineWithScene env([&](Scene& s) {
        GameObject* o = s.CreateObject("o");
        Component* added = c.add(*o);
        // dynamic_cast also matches derived types, so InheritsFixed is served by the
        // PrivateCallbacks line and UnregisteredLoud by the Quiet line.
        if (auto* u = dynamic_cast<UpdateOnly*>(added)) u->counts = &counts;
        if (auto* p = dynamic_cast<PrivateCallbacks*>(added)) p->counts = &counts;
        if (auto* q = dynamic_cast<Quiet*>(added)) q->counts = &counts;
      });
      env.Load();
      if (cloned) {
        GameObject* original = env.scene().Find("o");
        ASSERT_NE(original, nullptr);
        GameObject* copy = env.engine.Instantiate(original);
        // Switched off so that only the copy is counted. Both would add to the same counts, and
        // three frames would give 6 where 3 is expected.
        original->SetActive(false);
        // The copy's fields are copied, not its pointer: point it at the same counts.
        for (auto& comp : copy->Components()) {
          // This must happen before the next frame, because the callbacks increment through the
          // pointer without checking it. Quiet needs no line here, as the only case derived from
          // it is skipped for clones.
          if (auto* u = dynamic_cast<UpdateOnly*>(comp.get())) u->counts = &counts;
          if (auto* p = dynamic_cast<PrivateCallbacks*>(comp.get())) p->counts = &counts;
        }
      }
      env.Frames(1);  // starts
      // Forgets the starting frame, so exactly three frames are measured: a want of {0, 1, 1} must
      // give 0, 3 and 3.
      counts = {};
      env.Frames(3);
      EXPECT_EQ(counts.update, 3 * c.want.update);
      EXPECT_EQ(counts.late, 3 * c.want.late);
      EXPECT_EQ(counts.fixed, 3 * c.want.fixed);
    }
}

TEST(FrameCallbacks, ComponentsWithoutACallbackAreLeftOutOfItsPass) {
  TypeRegistry::Get().Register<UpdateOnly, Component>("UpdateOnly");
  TypeRegistry::Get().Register<Quiet, Component>("Quiet");
  CallCounts counts;
  test::EngineWithScene env([&](Scene& s) {
    for (int i = 0; i < 5; ++i) s.CreateObject("quiet")->AddComponent<Quiet>();
    s.CreateObject("busy")->AddComponent<UpdateOnly>()->counts = &counts;
  });
  env.Load();
  // Five quiet components and one busy one make 6 in all, but only the busy one is in the Update
  // pass.
  EXPECT_EQ(env.engine.EnabledComponentCount(), 6u);
  EXPECT_EQ(env.engine.EnabledComponentCount(kCallsUpdate), 1u);
  // The flags can be combined in one query; none of the six has either of these callbacks.
  EXPECT_EQ(env.engine.EnabledComponentCount(kCallsFixedUpdate | kCallsLateUpdate), 0u);
}

// Engine systems and scene extensions are looked up by type on hot paths and
// the answer is kept: a system or extension added later must still be found.
struct BaseHook : EngineSystem {};
struct LaterHook : BaseHook {};
struct OtherHook : EngineSystem {};
struct Part : Scene::ExtensionBase {};
struct OtherPart : Scene::ExtensionBase {};

TEST(TypeLookups, SystemsAndExtensionsAddedLaterAreFound) {
  test::EngineWithScene env;
  env.Load();
  Engine& e = env.engine;
  // Asking first gives the engine a chance to remember an empty answer. AddSystem must discard it,
  // or the same question below would still return null.
  EXPECT_EQ(e.System<BaseHook>(), nullptr);  // asked before there is one
  EXPECT_EQ(e.System<OtherHook>(), nullptr);
  auto* later = e.AddSystem(std::make_unique<LaterHook>());
  EXPECT_EQ(e.System<BaseHook>(), later);  // found through its base
  EXPECT_EQ(e.System<LaterHook>(), later);
  EXPECT_EQ(e.System<OtherHook>(), nullptr);
  auto* other = e.AddSystem(std::make_unique<OtherHook>());
  EXPECT_EQ(e.System<OtherHook>(), other);
  // Adding a system must not disturb answers already given for other types.
  EXPECT_EQ(e.System<BaseHook>(), later);

  Scene& s = env.scene();
  // The same sequence for scene extensions: an empty answer first, then the one that was added,
  // then a second that must leave the first in place.
  EXPECT_EQ(s.Extension<Part>(), nullptr);
  auto* part = s.AddExtension(std::make_unique<Part>());
  EXPECT_EQ(s.Extension<Part>(), part);
  EXPECT_EQ(s.Extension<OtherPart>(), nullptr);
  auto* otherPart = s.AddExtension(std::make_unique<OtherPart>());
  EXPECT_EQ(s.Extension<OtherPart>(), otherPart);
  EXPECT_EQ(s.Extension<Part>(), part);
}

// A component may leave its fixed-update pass while it has nothing to do and
// come back when it has; disabling and enabling it keeps what it asked for.
class Watcher : public Component {
  WR_COMPONENT(Watcher)
 public:
  int fixed = 0, frames = 0;
  bool sleepNext = false;
  void FixedUpdate() override {
    // Counted before the switch is thrown, so the step that turns the callback off is still
    // included. Turning it off from inside the callback is allowed and holds from the next step
    // on.
    ++fixed;
    if (sleepNext) SetCallsWanted(kCallsFixedUpdate, false);
  }
  void Update() override { ++frames; }
};

TEST(FrameCallbacks, AComponentTurnsItsFixedUpdateOffAndOnAgain) {
  TypeRegistry::Get().Register<Watcher, Component>("Watcher");
  Watcher* w = nullptr;
  test::EngineWithScene env([&](Scene& s) { w = s.CreateObject("w")->AddComponent<Watcher>(); });
  env.Load();
  env.Frames(2);
  EXPECT_EQ(w->fixed, 2);
  w->sleepNext = true;
  env.Frames(3);
  // Two steps from before plus the one that turned it off make 3, while Update ran in all 2 + 3 =
  // 5 frames.
  EXPECT_EQ(w->fixed, 3) << "it turned itself off in its first step";
  EXPECT_EQ(w->frames, 5) << "its other callbacks go on";
  // Toggling takes the component out of its passes and puts it back, which must not restore the
  // fixed update it declined.
  w->SetEnabled(false);
  w->SetEnabled(true);
  env.Frames(2);
  EXPECT_EQ(w->fixed, 3) << "enabling again does not undo what it asked for";
  // Cleared before the callback is wanted again; otherwise the first new step would switch it off
  // and the count would stop at 4 instead of 3 + 2 = 5.
  w->sleepNext = false;
  w->SetCallsWanted(kCallsFixedUpdate, true);
  env.Frames(2);
  EXPECT_EQ(w->fixed, 5);
}

}  // namespace
}  // namespace wr
