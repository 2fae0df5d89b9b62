// The tutorial director in the real play scene: the garage, the starter car
// and the HUD as a new run builds them, played frame by frame. Progress is
// put in place through the tutorial store before the director wakes, the way
// a restarted game finds it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "content/Game.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuild.h"
#include "game/core/EatItem.h"
#include "game/core/EatManager.h"
#include "game/core/GameEvents.h"
#include "game/core/GameModeManager.h"
#include "game/interaction/CarDetail.h"
#include "game/interaction/InterectableObjects.h"
#include "game/persistence/SaveCarParam.h"
#include "game/tutorial/TutorialDirector.h"
#include "game/tutorial/TutorialOverlay.h"
#include "game/tutorial/TutorialSave.h"
#include "packages/fpc/FpcPackage.h"
#include "packages/fpc/TouchControls.h"
#include "packages/vehicle/VehicleController.h"
#include "tools/playtest/ScriptRunner.h"

namespace game {
namespace {

using D = TutorialDirector;

// Runs the whole game headless through the script runner, on a data folder of its own. A test
// calls Boot first; the helpers below it need the running game and look their objects up at each
// call, so they also work after a restart.
class TutorialRun : public ::testing::Test {
 protected:
  void SetUp() override {
    // The console switch is static: logging is quiet unless WR_TEST_LOG is set, and TearDown turns
    // it on again for other tests.
    wr::Log::SetConsoleEnabled(std::getenv("WR_TEST_LOG") != nullptr);
    // The tutorial store's buffer is static and would carry the progress of one test into the
    // next.
    TutorialSave::DiscardBuffer();
    std::string pattern = (std::filesystem::temp_directory_path() / "wr-tutorial-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so pattern holds the real folder name afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    data = pattern;
  }
  void TearDown() override {
    // The game ends first, so nothing of it is still running when the static state is cleared and
    // its folder is removed.
    runner.reset();
    TutorialSave::DiscardBuffer();
    TutorialSave::DirectorPresent = false;
    std::filesystem::remove_all(data);
    wr::Log::SetConsoleEnabled(true);
  }

  // Starts the game straight in the play scene. `seed` writes the store
  // before the game runs; `progress` runs after the director has opened its
  // record and before it wakes up (it waits a second after loading).
  void Boot(const std::function<void(wr::PreferenceStore&)>& seed = {}, const std::function<void()>& progress = {}) {
    if (seed) {
      // The store is flushed and closed before the runner starts, so the game finds the seeded
      // values on disk.
      wr::PreferenceStore store(data);
      seed(store);
      ASSERT_TRUE(store.Flush());
    }
    wr::AppConfig config;
    config.platform.mode = wr::PlatformConfig::Headless;
    config.dataFolder = data;
    config.firstScene = "GameLong";
    // A fixed step ties frames to game time whatever the speed of the machine: 30 frames are half
    // a second.
    config.fixedFrameTime = 1.0f / 60.0f;
    runner = std::make_unique<wr::playtest::ScriptRunner>(config, RegisterGameContent, out);
    ASSERT_TRUE(runner->Start());
    // Three frames are 0.05 s, well inside the director's one-second wait, so progress still comes
    // in time. The 1.5 s after it carry the game past the wait.
    Play("frames 3");
    if (progress) progress();
    Play("wait 1.5");
  }
  // A failed line ends only this function; the calling test goes on with the failure recorded.
  void Play(const std::string& line) {
    wr::playtest::Outcome o = runner->RunLine(line);
    ASSERT_NE(o.kind, wr::playtest::Outcome::Failed) << line << ": " << o.message;
  }
  // Marks the steps in front of id and leaves id itself open: "look" marks "move" and "run". For
  // the first step nothing is marked.
  static void MarkDoneUpTo(const char* id) {
    for (int i = 0; i < D::IndexOf(id); ++i) TutorialSave::SetDone(D::StepIds[static_cast<size_t>(i)]);
  }
  // Asks for the instance anew because a restart creates another director. It also expects the
  // director to be ready, so it does not suit a tutorial that is finished or was skipped.
  D& Director() {
    D* d = D::Instance.Get();
    EXPECT_NE(d, nullptr);
    EXPECT_TRUE(d && d->ready);
    return *d;
  }
  wr::GameObject* Find(const std::string& name) { return Engine().Scenes().ActiveScene()->FindAnywhere(name); }
  wr::Engine& Engine() { return runner->App()->GetEngine(); }
  wr::VehicleController& Car() { return *Find("1_j_car")->GetComponent<wr::VehicleController>(); }
  TutorialOverlay& Overlay() { return *Director().overlay.Get(); }
  // The starter car with an engine in it, so that its key starts it.
  void GiveCarAnEngine() {
    Car().maxEngineTorque = 200;
    Car().fuelTank = 20;
  }
  void Seat() {
    GameModeManager::instance->SeatCar(&Car());
    Play("frames 3");
  }
  void SetEngine(bool on) {
    // StartOrStopEngine is a toggle, so it is called only when the state differs from the one
    // wanted.
    if (Car().engineRunning != on) Car().StartOrStopEngine();
    Play("frames 2");
    ASSERT_EQ(Car().engineRunning, on);
  }

  std::filesystem::path data;
  // Declared before the runner, which is handed this stream, so that it is destroyed after it.
  std::ostringstream out;
  std::unique_ptr<wr::playtest::ScriptRunner> runner;
};

TEST_F(TutorialRun, ANewRunStartsAtTheFirstStepWithTheSuppliesAtHome) {
  Boot();
  D& d = Director();
  EXPECT_TRUE(TutorialSave::DirectorPresent);
  EXPECT_TRUE(TutorialSave::HasRecord());
  EXPECT_FALSE(TutorialSave::IsComplete());
  EXPECT_STREQ(d.StepId(), "move");
  EXPECT_EQ(d.Message(), "拖动左侧摇杆，向前走一小段");
  EXPECT_TRUE(Overlay().CardVisible());
  ASSERT_TRUE(d.water && d.fuel);
  // Half a unit of slack leaves room for the object to settle.
  EXPECT_LT(glm::length(d.water->transform().Position() - D::WaterHome), 0.5f);
  EXPECT_LT(glm::length(d.fuel->transform().Position() - D::FuelHome), 0.5f);
  // The world objects it teaches with were all found.
  EXPECT_TRUE(d.engineSlot && d.fuelSlot && d.looseEngine && d.leftCarDoor && d.rightCarDoor);
  for (int n = 0; n < 4; ++n) {
    EXPECT_TRUE(d.wheelSlots[static_cast<size_t>(n)]) << "wheel slot " << n;
    EXPECT_TRUE(d.looseWheels[static_cast<size_t>(n)]) << "loose wheel " << n;
  }
  EXPECT_TRUE(d.doors[0] && d.doors[1]);
  // Four wheels and four body parts; their Installed flags run from 0 to 7, wheels first.
  EXPECT_EQ(d.PartCount(), 8);
  // A new run starts thirsty enough for the water to matter.
  EXPECT_NEAR(EatManager::instance->currentDehydration, 0.7f * EatManager::instance->maxDehydration, 0.5f);
}

TEST_F(TutorialRun, APlayerWithAnOlderSaveAndNoTutorialRecordNeverSeesIt) {
  // A world save without a tutorial record marks an older player, for whom the tutorial counts as
  // complete.
  Boot([](wr::PreferenceStore& s) { s.SetString("PlayerPos", "15|4.6|636"); });
  // Reads Instance directly, since Director() would report the missing director as a failure.
  EXPECT_FALSE(D::Instance);
  EXPECT_EQ(Engine().Scenes().ActiveScene()->FindAnywhere("TutorialDirector"), nullptr);
  EXPECT_TRUE(TutorialSave::IsComplete());
  EXPECT_EQ(Find("TutorialOverlay"), nullptr);
}

TEST_F(TutorialRun, WalkingCountsButATeleportDoesNot) {
  Boot();
  D& d = Director();
  wr::GameObject* player = GameModeManager::instance->player.Get();
  wr::Input& input = *Engine().Service<wr::Input>();
  // A frame that jumps the player 3 m with the stick held counts nothing.
  input.SetVirtualAxis("Vertical", 1, 77);
  // The stick is held during the jump, so only the size of the step can tell it from walking.
  player->transform().SetPosition(player->transform().Position() + wr::Vec3(0, 0, -3));
  Play("frames 1");
  EXPECT_FLOAT_EQ(d.movementDistance, 0);
  // Ordinary steps do.
  Play("frames 30");
  input.ReleaseVirtualAxis("Vertical", 77);
  // The bounds allow an average speed of 0.4 to 2.4 units per second over the half second.
  EXPECT_GT(d.movementDistance, 0.2f);
  EXPECT_LT(d.movementDistance, 1.2f) << "half a second of walking is not yet the step";
}

// The first step rings the handle of the movement stick on screen. Hidden,
// the ring goes with it; another stick shown in its place gets the ring on
// the next frames; the first one shown again takes it back.
TEST_F(TutorialRun, TheMoveStepRingsTheStickOnScreen) {
  Boot();
  D& d = Director();
  ASSERT_STREQ(d.StepId(), "move");
  std::vector<wr::MovementJoystick*> sticks = wr::MovementJoystick::All();
  ASSERT_EQ(sticks.size(), 1u);
  wr::MovementJoystick* first = sticks[0];
  // A ring counts only if it is tied to this stick's handle and its image is visible along with
  // all its parents.
  auto ringed = [&](wr::MovementJoystick* stick) {
    for (const TutorialOverlay::Ring& r : Overlay().highlights)
      if (r.control.Get() == stick->handle.Get() && r.image && r.image->gameObject().ActiveInHierarchy()) return true;
    return false;
  };
  ASSERT_NE(first->handle.Get(), nullptr);
  EXPECT_TRUE(ringed(first));

  first->gameObject().SetActive(false);
  Play("frames 2");
  EXPECT_FALSE(ringed(first));
  wr::GameObject* panel =
      wr::BuildPlayerControls(&wr::ui_build::CreateCanvas(*Engine().Scenes().ActiveScene(), "LaterCanvas")->gameObject());
  ASSERT_NE(panel, nullptr);
  Play("frames 2");
  sticks = wr::MovementJoystick::All();
  // The first stick still exists but is hidden; All() lists only the one on screen.
  ASSERT_EQ(sticks.size(), 1u);
  wr::MovementJoystick* second = sticks[0];
  ASSERT_NE(second, first);
  EXPECT_TRUE(ringed(second));

  // Both switches happen before the next frame, so the director sees a plain exchange of one stick
  // for the other.
  panel->SetActive(false);
  first->gameObject().SetActive(true);
  Play("frames 2");
  EXPECT_TRUE(ringed(first));
  EXPECT_FALSE(ringed(second));
}

TEST_F(TutorialRun, PauseAndGameOverHideTheCardAndNothingCountsMeanwhile) {
  Boot(nullptr, [] { MarkDoneUpTo("look"); });
  D& d = Director();
  ASSERT_STREQ(d.StepId(), "look");
  wr::Input& input = *Engine().Service<wr::Input>();
  // Each case stops play in its own way and undoes it again, so the next case starts from a
  // running game.
  struct Case {
    const char* name;
    std::function<void()> stop, resume;
  };
  EatManager* eat = EatManager::instance.Get();
  Case cases[] = {
      {"pause", [] { wr::Time::SetTimeScale(0); }, [] { wr::Time::SetTimeScale(1); }},
      {"game over",
       [eat] {
         eat->isGameOver = true;
         eat->gameOverPanel->SetActive(true);
       },
       [eat] {
         eat->isGameOver = false;
         eat->gameOverPanel->SetActive(false);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.stop();
    // This is the same look input that completes the step further down. That the distance stays 0
    // is therefore due to the stop and not to the input.
    input.SetVirtualAxis("MX", 1, 78);
    for (int i = 0; i < 20; ++i) Play("frames 1");
    input.ReleaseVirtualAxis("MX", 78);
    EXPECT_FALSE(Overlay().CardVisible());
    EXPECT_FLOAT_EQ(d.lookDistance, 0);
    EXPECT_STREQ(d.StepId(), "look");
    c.resume();
    Play("frames 2");
    EXPECT_TRUE(Overlay().CardVisible());
  }
  // Once running again the same look completes the step.
  input.SetVirtualAxis("MX", 1, 78);
  Play("frames 20");
  input.ReleaseVirtualAxis("MX", 78);
  EXPECT_STREQ(d.StepId(), "vitals");
}

TEST_F(TutorialRun, SteeringAwayFromTheWheelOrWithTheEngineOffShowsItsOwnPrompt) {
  Boot(nullptr, [] { MarkDoneUpTo("steering"); });
  D& d = Director();
  ASSERT_STREQ(d.StepId(), "steering");
  GiveCarAnEngine();
  // At an in-car step the prompt depends on the player's state: on foot it asks to enter the car,
  // seated with the engine off it names the engine, and only seated with the engine running does
  // it show the step's own instruction.
  EXPECT_EQ(d.Message(), D::kEnterCarPrompt) << "on foot at an in-car step";
  EXPECT_FALSE(Overlay().card->FindChild("Acknowledge")->ActiveSelf());
  Seat();
  SetEngine(true);
  EXPECT_EQ(d.Message(), D::Instructions[static_cast<size_t>(D::IndexOf("steering"))]);

  // The engine is still running here, yet being on foot decides the prompt.
  GameModeManager::instance->ExitCar();
  Play("frames 3");
  EXPECT_EQ(d.Message(), D::kEnterCarPrompt);
  SetEngine(false);
  Seat();
  EXPECT_EQ(d.Message(), D::kEngineStoppedPrompt);
  // Steering with the engine off does not count.
  wr::Input& input = *Engine().Service<wr::Input>();
  input.SetVirtualAxis("Horizontal", -1, 79);
  Play("frames 3");
  input.ReleaseVirtualAxis("Horizontal", 79);
  EXPECT_FALSE(d.steeredLeft);
  SetEngine(true);
  // Steers left, then right, letting go in between; with both directions seen, the step is done.
  for (float v : {-1.0f, 1.0f}) {
    input.SetVirtualAxis("Horizontal", v, 79);
    Play("frames 3");
    input.ReleaseVirtualAxis("Horizontal", 79);
  }
  EXPECT_STREQ(d.StepId(), "accelerator");
}

TEST_F(TutorialRun, ThePartsCardCountsWhatIsPickedAndInstalled) {
  Boot(nullptr, [] { MarkDoneUpTo("parts"); });
  D& d = Director();
  ASSERT_STREQ(d.StepId(), "parts");
  // The four body parts come from the starter car's saved objects.
  ASSERT_GE(d.starter->savedObjects.size(), 4u);
  EXPECT_EQ(d.Message(), "把剩余车身零件和四个车轮逐件装好（0/8）");
  // Fires the grab event by hand and then mounts the wheel, for three of the four wheels. Grab and
  // installation together make a part count, which gives 3/8.
  for (int n = 0; n < 3; ++n) {
    CarDetail* wheel = d.looseWheels[static_cast<size_t>(n)].Get();
    GameEvents::Get().grabbed.Invoke(&wheel->gameObject());
    d.wheelSlots[static_cast<size_t>(n)]->MontageModification(wheel);
  }
  // Grabbed but not installed does not count.
  GameEvents::Get().grabbed.Invoke(&d.looseWheels[3]->gameObject());
  Play("frames 2");
  EXPECT_EQ(d.Message(), "把剩余车身零件和四个车轮逐件装好（3/8）");
  EXPECT_TRUE(Overlay().card->FindChild("Acknowledge")->ActiveSelf()) << "quick assembly is offered";
  EXPECT_EQ(Overlay().acknowledgeLabel->GetText(), "快速拼装");
  EXPECT_EQ(Overlay().label->GetText(), d.Message());
}

TEST_F(TutorialRun, QuickAssemblyDoesNothingInACarAndFinishesThePartsOnFoot) {
  Boot(nullptr, [] { MarkDoneUpTo("parts"); });
  D& d = Director();
  ASSERT_STREQ(d.StepId(), "parts");
  Seat();
  // Called directly, to show that the refusal lies in QuickAssemble itself and not just in the
  // card's button.
  d.QuickAssemble();
  Play("frames 2");
  // Neither the slots nor the progress flags may change while the player is seated.
  for (const auto& slot : d.wheelSlots) EXPECT_EQ(slot->nowDetail.Get(), nullptr);
  EXPECT_FALSE(TutorialSave::Flag("Picked_0"));
  EXPECT_STREQ(d.StepId(), "parts");

  GameModeManager::instance->ExitCar();
  Play("frames 3");
  Overlay().acknowledge->onClick.Invoke();  // the card's button, as a tap runs it
  Play("frames 2");
  // Wheels are checked both in their slots and in the store; parts 4 to 7 are checked by their
  // flags.
  for (int n = 0; n < 4; ++n) {
    EXPECT_NE(d.wheelSlots[static_cast<size_t>(n)]->nowDetail.Get(), nullptr) << n;
    EXPECT_TRUE(TutorialSave::Flag("Installed_" + std::to_string(n))) << n;
  }
  for (int n = 4; n < 8; ++n) EXPECT_TRUE(TutorialSave::Flag("Installed_" + std::to_string(n))) << n;
  EXPECT_STREQ(d.StepId(), "fuel_pickup");
  EXPECT_TRUE(TutorialSave::Done("parts"));
}

TEST_F(TutorialRun, TheCardButtonAcknowledgesOnlyTheVitalsStep) {
  Boot(nullptr, [] { MarkDoneUpTo("look"); });
  D& d = Director();
  d.Acknowledge();
  EXPECT_STREQ(d.StepId(), "look") << "nothing to acknowledge on this card";
  EXPECT_FALSE(Overlay().card->FindChild("Acknowledge")->ActiveSelf());
  // Completes the look by hand, through the stored flag and the distance, to reach the vitals
  // card.
  TutorialSave::SetDone("look");
  d.lookDistance = 1;
  Play("frames 2");
  ASSERT_STREQ(d.StepId(), "vitals");
  EXPECT_TRUE(Overlay().card->FindChild("Acknowledge")->ActiveSelf());
  EXPECT_EQ(Overlay().acknowledgeLabel->GetText(), "知道了");
  wr::Time::SetTimeScale(0);
  d.Acknowledge();
  EXPECT_STREQ(d.StepId(), "vitals") << "not while paused";
  wr::Time::SetTimeScale(1);
  Overlay().acknowledge->onClick.Invoke();
  // No frame runs between the click and this check: acknowledging moves to the next step at once.
  EXPECT_STREQ(d.StepId(), "water_pickup");
}

TEST_F(TutorialRun, GrabsAndDrinksOfTheTutorialSuppliesAreRecorded) {
  Boot(nullptr, [] { MarkDoneUpTo("water_pickup"); });
  D& d = Director();
  // The events are fired directly, so the test covers how the director reacts and not the picking
  // up itself.
  GameEvents& hub = GameEvents::Get();
  // Someone else's water does not count.
  hub.grabbed.Invoke(Find("EatWater"));
  EXPECT_FALSE(TutorialSave::Flag("WaterPicked"));
  hub.grabbed.Invoke(d.water.Get());
  Play("frames 2");
  EXPECT_STREQ(d.StepId(), "water_drink");
  auto* item = d.water->GetComponent<EatItem>();
  // The two numbers are the value before and after the drink. 50 to 50 gains nothing and is
  // ignored, while 50 to 70 below counts as drunk.
  hub.consumed.Invoke(item, 50, 50);  // drunk with nothing gained
  EXPECT_FALSE(TutorialSave::Flag("WaterConsumed"));
  hub.consumed.Invoke(item, 50, 70);
  Play("frames 2");
  EXPECT_STREQ(d.StepId(), "engine_pickup");
  hub.grabbed.Invoke(&d.looseEngine->gameObject());
  Play("frames 2");
  EXPECT_STREQ(d.StepId(), "engine_install");
}

TEST_F(TutorialRun, ALostFuelCanIsBroughtHome) {
  Boot(nullptr, [] { MarkDoneUpTo("fuel_pickup"); });
  D& d = Director();
  // Puts the can at a height of -20, far below the 4.8 at which the car is placed in the last
  // test. Three frames later it has to be back.
  Play("teleport #TutorialFuel 16.8 -20 639.5");
  Play("frames 3");
  EXPECT_LT(glm::length(d.fuel->transform().Position() - D::FuelHome), 0.5f);
}

TEST_F(TutorialRun, ADoneStepIsSkippedAfterARestart) {
  Boot();
  D* d = &Director();
  // "move" done in play, "look" done earlier; "run" is still open.
  d->movementDistance = 2;
  TutorialSave::SetDone("look");
  Play("frames 2");
  ASSERT_STREQ(d->StepId(), "run");
  // The restart quits through the checkpoint; the continued run has a world
  // save and a tutorial record, so it is not taken for an older save.
  Play("restart");
  // The new director waits a second after loading as well, so the test waits past it again.
  Play("wait 1.5");
  EXPECT_TRUE(wr::PreferenceStore(data).HasKey("PlayerPos"));
  // The pointer from before the restart belongs to the old run and must be replaced.
  d = &Director();
  EXPECT_STREQ(d->StepId(), "run") << "resumes at the first step not done";
  // Finishing "run" passes over "look", whose flag was stored before the restart, and lands on
  // "vitals".
  d->runDistance = 1;
  Play("frames 2");
  EXPECT_STREQ(d->StepId(), "vitals") << "look was done before";
}

TEST_F(TutorialRun, DrivingOutOfTheGarageFinishesTheTutorial) {
  Boot(nullptr, [] { MarkDoneUpTo("depart"); });
  D& d = Director();
  ASSERT_STREQ(d.StepId(), "depart");
  GiveCarAnEngine();
  Seat();
  SetEngine(true);
  Play("frames 2");
  EXPECT_STREQ(d.StepId(), "depart") << "still inside the garage";
  // The car is moved out of the garage with the player seated and the engine running, which is
  // what the step waits for.
  Play("teleport #1_j_car 15 4.8 620");
  Play("frames 3");
  EXPECT_TRUE(TutorialSave::IsComplete());
  // The finished director is no longer ready. The next check goes through d and not through
  // Overlay(), because that calls Director(), which expects a ready one.
  EXPECT_FALSE(d.ready);
  EXPECT_FALSE(d.overlay->CardVisible());
  // Written through at the next checkpoint.
  EXPECT_NE(wr::PreferenceStore(data).GetInt("Tutorial1_Complete", 0), 1);
  d.OnApplicationPause(true);
  EXPECT_EQ(wr::PreferenceStore(data).GetInt("Tutorial1_Complete", 0), 1);
}

}  // namespace
}  // namespace game
