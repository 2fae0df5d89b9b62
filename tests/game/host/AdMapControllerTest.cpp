/*
 * Runs the reward-offer controller through simulated frames and checks what it shows, what it asks
 * to be placed and when. The fixture builds a small scene, gives the controller a recording placer
 * and opens the tutorial gate; a test then opens an offer, confirms it and reads back the placer's
 * list. Without a host a confirmed offer pays at once, while the Android variant keeps it pending
 * until HostFixture delivers the success notice.
 */
#include <gtest/gtest.h>

#include "HostFixture.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuild.h"
#include "engine/ui/Widgets.h"
#include "game/core/EatManager.h"
#include "game/core/GameModeManager.h"
#include "game/host/AdMapController.h"
#include "packages/vehicle/VehicleController.h"

namespace game {
namespace {
using test::HostFixture;

// Records what the spawn manager was asked to place; refuses timed items
// while `refuse` is set.
class FakePlacer final : public RewardPlacer {
 public:
  bool available = true;
  bool refuse = false;
  std::vector<std::string> placed;
  bool Available() const override { return available; }
  // Indexes start at 0 and n is the size of the whole reward, so the last of four drops is
  // recorded as "drop 3/4". Unlike SpawnTimedReward, this call cannot report a refusal.
  void SpawnForReward(int i, int n) override {
    placed.push_back("drop " + std::to_string(i) + "/" + std::to_string(n));
  }
  bool SpawnTimedReward(bool carPart, int i, int n) override {
    if (refuse) return false;
    placed.push_back(std::string(carPart ? "part " : "food ") + std::to_string(i) + "/" + std::to_string(n));
    return true;
  }
  std::vector<std::string> Take() { return std::exchange(placed, {}); }
};

// The play HUD reduced to the random-drop button, a player on foot beside
// a car, the survival component and the controller.
class AdMap : public ::testing::Test {
 protected:
  // The wiring happens inside the load callback, so the controller has its button, placer and
  // player before a test runs its first frame. With withDropButton false the controller is handed
  // a null button.
  explicit AdMap(bool android = false, bool withDropButton = true) : f(android) {
    AdMapController::TutorialCompleteGate = [this] { return tutorialComplete; };
    f.Load("GameLong", [&](wr::Scene& s) {
      wr::Canvas* canvas = wr::ui_build::CreateCanvas(s, "Canvas");
      wr::GameObject* drop = nullptr;
      if (withDropButton) {
        drop = &wr::ui_build::CreateButton(canvas->gameObject(), "AdDrop", "", wr::Vec2(100))->gameObject();
        auto sprite = wr::Sprite::FromTexture(std::make_shared<wr::Texture>(4, 4, wr::TextureFormat::RGBA8));
        wr::ui_build::CreateImage(*drop, "Image", wr::Color(1, 1, 1, 1), wr::Vec2(60))->SetSprite(sprite);
        wr::ui_build::CreateImage(*drop, "Image (1)", wr::Color(1, 1, 1, 1), wr::Vec2(30))->SetSprite(sprite);
      }
      player = s.CreateObject("Player");
      car = s.CreateObject("Car")->AddComponent<wr::VehicleController>();
      modes = s.CreateObject("GameModeManager")->AddComponent<GameModeManager>();
      modes->player = player;
      modes->player_controller = player;
      modes->quickEnterButton = s.CreateObject("QuickEnterCar");
      survival = s.CreateObject("EatManager")->AddComponent<EatManager>();
      ads = s.CreateObject("AdMapController")->AddComponent<AdMapController>();
      ads->dropAdButton = drop;
      ads->placer = placer;
    });
  }
  // The gate is static and its lambda holds this fixture's address; left in place, it would read a
  // destroyed object in a later test.
  ~AdMap() override { AdMapController::TutorialCompleteGate = nullptr; }

  // The default step of 0.25 s is exact in binary, so 60.5 s is 242 frames with no drift. The
  // margin keeps rounding from adding a frame at other steps.
  void Frames(float seconds, float dt = 0.25f) {
    for (float t = 0; t < seconds - 1e-4f; t += dt) f.world.Frame(dt);
  }
  wr::GameObject* Parts() { return ads->partsButton.Get(); }
  wr::GameObject* Supplies() { return ads->suppliesButton.Get(); }
  wr::GameObject* Dialog() { return ads->rewardConfirmation.Get(); }
  std::string Description() { return ads->rewardDescription->GetText(); }
  bool Shown(wr::GameObject* o) { return o && o->ActiveSelf(); }
  bool Clickable(wr::GameObject* o) { return o->GetComponent<wr::Button>()->Interactable(); }
  std::string Countdown(wr::GameObject* o) {
    return o->FindChild("Countdown")->GetComponent<wr::Text>()->GetText();
  }
  void Click(const char* dialogButton) {
    Dialog()->FindInDescendants(dialogButton)->GetComponent<wr::Button>()->onClick.Invoke();
  }
  // Confirming pays at once without a host and only starts a video with one. A failed ASSERT_TRUE
  // leaves this helper but not the calling test, which carries on with its own checks.
  void Claim(TimedReward type) {
    ads->ShowTimedReward(type);
    ASSERT_TRUE(Shown(Dialog()));
    Click("Confirm");
  }

  HostFixture f;
  std::shared_ptr<FakePlacer> placer = std::make_shared<FakePlacer>();
  bool tutorialComplete = true;
  wr::GameObject* player = nullptr;
  wr::VehicleController* car = nullptr;
  GameModeManager* modes = nullptr;
  EatManager* survival = nullptr;
  AdMapController* ads = nullptr;
};

class AdMapAndroid : public AdMap {
 protected:
  AdMapAndroid() : AdMap(true) {}
};

TEST_F(AdMap, BuildsTheDialogAndTimedButtonsAndHidesTheDropButton) {
  f.world.Frame();
  ASSERT_NE(Dialog(), nullptr);
  EXPECT_FALSE(Shown(Dialog()));
  EXPECT_EQ(Dialog()->Name(), "AdDropConfirmation");
  for (const char* child : {"Panel", "AdDropIcon", "RewardDescription", "Confirm", "VideoBadge", "Cancel"})
    EXPECT_NE(Dialog()->FindInDescendants(child), nullptr) << child;
  EXPECT_EQ(Parts()->Name(), "TimedParts");
  EXPECT_EQ(Supplies()->Name(), "TimedSupplies");
  EXPECT_EQ(Parts()->FindChild("Category")->GetComponent<wr::Text>()->GetText(), "获取配件");
  EXPECT_EQ(Supplies()->FindChild("Category")->GetComponent<wr::Text>()->GetText(), "获取食品");
  EXPECT_NE(Parts()->FindChild("RewardIcon"), nullptr);
  EXPECT_FALSE(ads->dropAdButton->ActiveSelf());
}

// The three minutes start when the gate opens, not at scene load: five seconds pass with it shut
// and the countdown still begins at 03:00.
TEST_F(AdMap, TimedButtonsWaitForTheTutorialThenShowThreeMinutes) {
  tutorialComplete = false;
  Frames(5);
  EXPECT_FALSE(Shown(Parts()));
  EXPECT_FALSE(Shown(Supplies()));
  ads->ShowTimedReward(TimedReward::Parts);
  EXPECT_FALSE(Shown(Dialog()));

  tutorialComplete = true;
  f.world.Frame();
  EXPECT_TRUE(Shown(Parts()));
  EXPECT_TRUE(Shown(Supplies()));
  EXPECT_EQ(Countdown(Parts()), "03:00");
  EXPECT_EQ(Countdown(Supplies()), "03:00");
  // After 60.5 s there are 119.5 s left and the text reads 02:00, so the countdown rounds up to
  // whole seconds.
  Frames(60.5f);
  EXPECT_EQ(Countdown(Parts()), "02:00");
  // Incomplete again: they go; complete again: a fresh three minutes.
  tutorialComplete = false;
  f.world.Frame();
  EXPECT_FALSE(Shown(Parts()));
  tutorialComplete = true;
  f.world.Frame();
  EXPECT_EQ(Countdown(Parts()), "03:00");
}

TEST_F(AdMap, TheOfferCycleRunsThreeMinutesOnTwoOff) {
  f.world.Frame();
  Frames(180);
  EXPECT_FALSE(Shown(Parts()));
  EXPECT_FALSE(ads->partsAvailable);
  Frames(120);
  EXPECT_TRUE(Shown(Parts()));
  EXPECT_EQ(Countdown(Parts()), "03:00");
}

// Confirming ends the offer early, and the two minutes count from the claim, not from the end of
// the three minutes it had left. Supplies stay up because a claim ends only its own kind.
TEST_F(AdMap, AClaimedPartPlacesOneItemAndGoesAwayForTwoMinutes) {
  f.world.Frame();
  Claim(TimedReward::Parts);
  EXPECT_EQ(placer->Take(), (std::vector<std::string>{"part 0/1"}));
  EXPECT_FALSE(Shown(Dialog()));
  EXPECT_FALSE(Shown(Parts()));
  EXPECT_TRUE(Shown(Supplies()));
  Frames(119.5f);
  EXPECT_FALSE(Shown(Parts()));
  Frames(0.5f);
  EXPECT_TRUE(Shown(Parts()));
}

// The last offer opens without a cancel before it, so a new offer must replace the text of a
// dialog that is already up. Showing and cancelling place nothing.
TEST_F(AdMap, DialogTextsFollowTheOffer) {
  f.world.Frame();
  ads->ShowTimedReward(TimedReward::Supplies);
  EXPECT_EQ(Description(), "免费获取 3 份随机食品或水");
  Click("Cancel");
  EXPECT_FALSE(Shown(Dialog()));
  ads->ShowTimedReward(TimedReward::Parts);
  EXPECT_EQ(Description(), "免费获取 1 个随机配件");
  ads->ShowRewardForRandomSpawnItemButton();
  EXPECT_EQ(Description(), "免费获取4个随机奖励");
  EXPECT_TRUE(placer->Take().empty());
}

// No frame runs between SeatCar and the first checks, so the timed dialog and buttons must go
// within that call. The random-drop offer ignores the car: it opens while driving and stays open
// after getting out.
TEST_F(AdMap, EnteringACarHidesTimedButtonsAndClosesATimedOfferOnly) {
  f.world.Frame();
  ads->ShowTimedReward(TimedReward::Parts);
  modes->SeatCar(car);
  EXPECT_FALSE(Shown(Parts()));
  EXPECT_FALSE(Shown(Supplies()));
  EXPECT_FALSE(Shown(Dialog()));
  ads->ShowTimedReward(TimedReward::Supplies);  // refused while driving
  EXPECT_FALSE(Shown(Dialog()));
  ads->ShowRewardForRandomSpawnItemButton();
  f.world.Frame();
  EXPECT_TRUE(Shown(Dialog()));
  modes->ExitCar();
  f.world.Frame();
  EXPECT_TRUE(Shown(Parts()));
  EXPECT_TRUE(Shown(Dialog()));
}

// One pending video blocks both kinds, so a supplies claim also locks the visible parts button and
// turns away a parts offer. The first notice places three items and hides supplies; the second
// finds nothing left to pay.
TEST_F(AdMapAndroid, PendingVideoLocksBothButtonsAndOneRequestPaysOnce) {
  f.world.Frame();
  Claim(TimedReward::Supplies);
  EXPECT_TRUE(ads->suppliesPending);
  EXPECT_TRUE(Shown(Parts()));
  EXPECT_TRUE(Shown(Supplies()));
  EXPECT_FALSE(Clickable(Parts()));
  EXPECT_FALSE(Clickable(Supplies()));
  ads->ShowTimedReward(TimedReward::Parts);
  EXPECT_FALSE(Shown(Dialog()));
  EXPECT_TRUE(placer->Take().empty());

  f.Reward();
  EXPECT_EQ(placer->Take(), (std::vector<std::string>{"food 0/3", "food 1/3", "food 2/3"}));
  EXPECT_FALSE(Shown(Supplies()));
  EXPECT_TRUE(Clickable(Parts()));
  f.Reward();
  f.world.Frame();
  EXPECT_TRUE(placer->Take().empty());
  // A grant for a token never issued, or already paid, is ignored too.
  ads->GrantTimedReward(TimedReward::Supplies, 1);
  ads->GrantTimedReward(TimedReward::Supplies, 2);
  ads->GrantTimedReward(TimedReward::Parts, 0);
  EXPECT_TRUE(placer->Take().empty());
}

// The time limit frees the buttons when no notice arrives; without it both would stay locked. The
// claim is still pending at 89.5 s and gone at 90 s.
TEST_F(AdMapAndroid, AnUnwatchedVideoStopsBeingPendingAfterNinetySeconds) {
  f.world.Frame();
  Claim(TimedReward::Parts);
  Frames(89.5f);
  EXPECT_TRUE(ads->partsPending);
  Frames(0.5f);
  EXPECT_FALSE(ads->partsPending);
  EXPECT_TRUE(Clickable(Supplies()));
}

// Entering a car does not cancel a running video. The notice becomes one queued grant covering all
// three items, held while the player drives and paid in full in the first frame on foot.
TEST_F(AdMapAndroid, AGrantPaidWhileDrivingWaitsAndPlacesItsItemsOnFoot) {
  f.world.Frame();
  Claim(TimedReward::Supplies);
  modes->SeatCar(car);
  f.Reward();
  Frames(3);
  EXPECT_TRUE(placer->Take().empty());
  EXPECT_EQ(ads->pendingGrants.size(), 1u);
  modes->ExitCar();
  f.world.Frame();
  EXPECT_EQ(placer->Take(), (std::vector<std::string>{"food 0/3", "food 1/3", "food 2/3"}));
  EXPECT_TRUE(ads->pendingGrants.empty());
}

// The desktop claim pays at once, so the first attempt is refused inside Claim and the grant stays
// queued at item 0. No retry has run after 0.75 s; by 1.25 s one has, and it places items 0 to 2
// together instead of one a second.
TEST_F(AdMap, AFailedPlacementRetriesEverySecondAtTheSameItem) {
  f.world.Frame();
  placer->refuse = true;
  Claim(TimedReward::Supplies);
  EXPECT_EQ(ads->pendingGrants.front().nextIndex, 0);
  placer->refuse = false;
  Frames(0.75f);  // not yet a second later
  EXPECT_TRUE(placer->Take().empty());
  Frames(0.5f);
  EXPECT_EQ(placer->Take(), (std::vector<std::string>{"food 0/3", "food 1/3", "food 2/3"}));
}

// One frame can span several periods, so the controller has to step through all of them. Two
// cycles of 300 s end at 600 s and the third offer runs to 780 s, which leaves 170 s at 610 s,
// shown as 02:50.
TEST_F(AdMap, TenMinutesInTheBackgroundCatchUpInOneFrame) {
  f.world.Frame(0.0f);
  // 610 s later: on 0-180, off 180-300, on 300-480, off 480-600, on from 600.
  f.world.Frame(610);
  EXPECT_TRUE(ads->partsAvailable);
  EXPECT_TRUE(Shown(Parts()));
  EXPECT_EQ(Countdown(Parts()), "02:50");
  EXPECT_NEAR(ads->partsEndsAt - static_cast<float>(f.world.engine.Time().unscaledTime), 170, 1e-3f);
}

// All four items are placed while the notice is being delivered, as no frame runs between Reward
// and the check.
TEST_F(AdMapAndroid, RandomDropPlacesFourItemsForOneVideoOnly) {
  f.world.Frame();
  ads->ShowRewardForRandomSpawnItemButton();
  Click("Confirm");
  EXPECT_TRUE(placer->Take().empty());
  f.Reward();
  EXPECT_EQ(placer->Take(), (std::vector<std::string>{"drop 0/4", "drop 1/4", "drop 2/4", "drop 3/4"}));
  f.Reward();
  EXPECT_TRUE(placer->Take().empty());
}

// Zero health takes a frame to become game over. Asking for the revive only opens the video; the
// notice brings the player back, and that uses up the request, so repeating it after a second
// death changes nothing.
TEST_F(AdMapAndroid, ReviveRestoresThePlayerOncePerVideo) {
  f.world.Frame();
  survival->currentHealth = 0;
  f.world.Frame();
  ASSERT_TRUE(survival->isGameOver);
  ads->ShowRewardForRespawnAfterDeath();
  EXPECT_EQ(f.host->Take().back(), "openVideo()");
  EXPECT_TRUE(survival->isGameOver);
  f.Reward();
  EXPECT_FALSE(survival->isGameOver);
  EXPECT_EQ(wr::Time::TimeScale(), 1);
  survival->currentHealth = 0;
  f.world.Frame();
  ASSERT_TRUE(survival->isGameOver);
  f.Reward();  // the same video again: no second life
  EXPECT_TRUE(survival->isGameOver);
}

class AdMapNoButton : public AdMap {
 protected:
  AdMapNoButton() : AdMap(false, false) {}
};

TEST_F(AdMapNoButton, WithoutTheDropButtonNothingIsBuiltOrOffered) {
  f.world.Frame();
  EXPECT_EQ(Dialog(), nullptr);
  EXPECT_EQ(Parts(), nullptr);
  ads->ShowTimedReward(TimedReward::Parts);
  ads->ShowRewardForRandomSpawnItemButton();
  ads->ConfirmRandomReward();  // selectedReward stays None: a random drop is still paid
  EXPECT_EQ(placer->Take().size(), 4u);
}

}  // namespace
}  // namespace game
