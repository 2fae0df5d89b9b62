/*
 * Runs the vehicle catalogue screen against a real tracker and store, and reads the result back
 * from the widgets of its cards. A test seeds the store, opens the panel, acts through the screen
 * or a card's button, and runs a frame before it looks, since cards and toast are brought up to
 * date by running frames. A video unlock travels from the screen to the host and comes back as a
 * reward, which the tracker then stores. A selection instead writes the starter car at once and
 * raises a toast on the canvas.
 */
#include <gtest/gtest.h>

#include <string>

#include "content/templates/VehicleCatalog.h"
#include "engine/scene/Screen.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuild.h"
#include "engine/ui/UiLibrary.h"
#include "engine/ui/UiSystem.h"
#include "game/achievements/AchievementUI.h"
#include "tests/game/achievements/AchievementFixture.h"
#include "tests/game/host/HostFixture.h"

namespace game {
namespace {

using test::Tracker;

// The menu's catalogue as the game builds it, with the Android host bridge
// (the rewarded video pays only when the host says so) and stand-in car
// templates for every car but "4_HotRod".
struct Catalog {
  // Owns the world; the two pointers below refer to objects in its menu scene.
  test::HostFixture host{true};
  wr::GameObject* panel = nullptr;
  AchievementUI* screen = nullptr;

  explicit Catalog(const std::function<void(wr::PreferenceStore&)>& seed = {}) {
    wr::Engine& engine = host.world.engine;
    wr::RegisterUiLibrary();  // the card template is cloned with its widgets
    engine.AddSystem(std::make_unique<wr::UiSystem>());
    // Has to come before the tracker is installed, which reads its unlocks from the store when it
    // starts.
    if (seed) seed(*host.world.prefs);
    content::RegisterCarPictures(engine);
    test::AddCarTemplates(engine, {"1_j_car", "2_k_car", "3_mc2_car 1", "5_mc_car", "6_Pickup", "7_Gaz"});
    test::InstallTracker();
    host.Load("Menu", [&](wr::Scene& s) {
      wr::Canvas* canvas = wr::ui_build::CreateCanvas(s, "Canvas");
      wr::RectTransform* rect = wr::ui_build::CreateRect(canvas->gameObject(), "Inventory");
      rect->gameObject().AddComponent<wr::Image>();
      panel = &rect->gameObject();
      content::BuildVehicleCatalog(*panel);
      // The screen begins closed, so that Open is a true first opening and a test can change the
      // store before it.
      panel->SetActive(false);
    });
    host.world.Frame();
    screen = panel->GetComponent<AchievementUI>();
  }
  // The first opening also creates the cards, so Card may be used only after this.
  void Open() {
    panel->SetActive(true);
    host.world.Frames(2);
  }
  // Finds a card by its car id and skips empty handles. ADD_FAILURE does not end the test and a
  // reference must be returned, so a miss gives the first card; the list must therefore not be
  // empty.
  AchievementUIElement& Card(const char* id) {
    for (auto& h : screen->acvhievementUIElements)
      if (h && h->CarId == id) return *h.Get();
    ADD_FAILURE() << "no card " << id;
    return *screen->acvhievementUIElements.front().Get();
  }
  static std::string Label(AchievementUIElement& card) { return card.textAchievement->GetText(); }
  // ActiveSelf looks at the badge's own flag, and a card without a badge counts as not showing
  // one.
  static bool Badge(AchievementUIElement& card) {
    return card.videoBadge && card.videoBadge->gameObject().ActiveSelf();
  }
  // A hidden or missing text reads as empty, so tests compare what the player would see and not
  // text left over in a hidden widget.
  static std::string Progress(AchievementUIElement& card) {
    return card.progressText && card.progressText->gameObject().ActiveSelf() ? card.progressText->GetText()
                                                                             : "";
  }
  // Null when no toast is up, including after the toast object has been destroyed.
  wr::GameObject* Toast() { return screen->selectionToast.Get(); }
};

// Seven cards in three columns need three rows, as 7 / 3 rounds up to 3.
TEST(VehicleCatalog, OneCardPerCarInThreeColumnsOfThreeRows) {
  Catalog c;
  c.Open();
  ASSERT_EQ(c.screen->acvhievementUIElements.size(), 7u);
  EXPECT_EQ(c.screen->lastCatalogItems, 7);  // the inactive template does not count
  auto* grid = c.screen->catalogGrid.Get();
  ASSERT_NE(grid, nullptr);
  int columns = 0, rows = 0;
  grid->GridShape(7, columns, rows);
  EXPECT_EQ(columns, 3);
  EXPECT_EQ(rows, 3);
  // Three rows have two gaps between them, plus the padding above and below.
  float needed = grid->Padding().Vertical() + 3 * grid->CellSize().y + 2 * grid->Spacing().y;
  EXPECT_FLOAT_EQ(c.screen->catalogContent->Height(), std::max(needed, c.screen->lastCatalogViewportHeight));
  EXPECT_GT(needed, c.screen->lastCatalogViewportHeight);  // seven cards overflow the viewport: it scrolls
  EXPECT_EQ(AchievementUI::GetCarName(c.Card("7_Gaz").CarId), "嘎斯卡车");
  EXPECT_EQ(c.Card("7_Gaz").nameText->GetText(), "嘎斯卡车");
}

// Hiding cards 2 to 6 leaves two, which fit in a single row. The item count follows the active
// cards, not the size of the list.
TEST(VehicleCatalog, ContentNeverShorterThanTheViewport) {
  Catalog c;
  c.Open();
  // Fewer cards than fill the viewport: the content still spans it.
  for (int i = 2; i < 7; ++i) c.screen->acvhievementUIElements[i]->gameObject().SetActive(false);
  c.host.world.Frame();
  EXPECT_EQ(c.screen->lastCatalogItems, 2);
  EXPECT_FLOAT_EQ(c.screen->catalogContent->Height(), c.screen->lastCatalogViewportHeight);
  EXPECT_GT(c.screen->lastCatalogViewportHeight, 0);
}

// One row for each state: selected, unlocked but not selected, locked with a car asset, and locked
// without one. Only unlocked cards can be clicked. The hot rod stays at 0/120 because time in the
// menu is not counted.
TEST(VehicleCatalog, CardStatesFollowTheTracker) {
  Catalog c([](wr::PreferenceStore& p) {
    p.SetInt("VehicleFoodCount", 7);
    p.SetInt("Achievement_6_Pickup", 1);
  });
  c.Open();
  struct Case {
    const char* car;
    const char* label;
    bool badge;
    const char* progress;
    bool selectable;
  };
  const Case cases[] = {
      {"1_j_car", "已切换", false, "", true},
      {"6_Pickup", "", false, "", true},
      {"2_k_car", "免费获取", true, "进食20次\n(7/20)", false},
      // No car asset: no free get, just "in progress".
      {"4_HotRod", "进行中", false, "玩120分钟\n(0/120)", false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.car);
    AchievementUIElement& card = c.Card(k.car);
    EXPECT_EQ(Catalog::Label(card), k.label);
    EXPECT_EQ(Catalog::Badge(card), k.badge);
    EXPECT_EQ(Catalog::Progress(card), k.progress);
    ASSERT_TRUE(card.selectButton);
    EXPECT_EQ(card.selectButton->IsInteractable(), k.selectable);
  }
  EXPECT_FALSE(c.Card("4_HotRod").freeGetButton);
}

// Asking for the video and earning the car are separate steps, and neither one touches the
// selection. That is why the first car keeps its mark and no toast appears.
TEST(VehicleCatalog, AWatchedVideoUnlocksWithoutSelecting) {
  Catalog c;
  c.Open();
  AchievementUIElement& gaz = c.Card("7_Gaz");
  c.screen->Openvideo("7_Gaz");
  c.host.world.Frame();
  EXPECT_FALSE(Tracker().IsCompleted("7_Gaz"));  // nothing until the host reports the video watched
  EXPECT_EQ(Catalog::Label(gaz), "免费获取");
  c.host.Reward();
  c.host.world.Frame();
  EXPECT_TRUE(Tracker().IsCompleted("7_Gaz"));
  EXPECT_EQ(c.host.world.prefs->GetInt("Achievement_7_Gaz"), 1);
  EXPECT_FALSE(c.host.world.prefs->Dirty());
  EXPECT_EQ(Catalog::Label(gaz), "");
  EXPECT_FALSE(Catalog::Badge(gaz));
  EXPECT_TRUE(gaz.selectButton->IsInteractable());
  EXPECT_EQ(AchievementSystem::GetSelectedStarterCarId(), "1_j_car");
  EXPECT_EQ(Catalog::Label(c.Card("1_j_car")), "已切换");
  EXPECT_EQ(c.Toast(), nullptr);
}

// The three ids are refused for different reasons: no template, already unlocked, and not in the
// catalogue.
TEST(VehicleCatalog, NoVideoForACarWithoutTemplateOrAlreadyUnlocked) {
  Catalog c([](wr::PreferenceStore& p) { p.SetInt("Achievement_2_k_car", 1); });
  c.Open();
  for (const char* car : {"4_HotRod", "2_k_car", "Ikarus260"}) {
    SCOPED_TRACE(car);
    c.screen->Openvideo(car);
    EXPECT_TRUE(c.host.host->Take().empty());  // the host is never asked
  }
}

// The toast is made under the canvas and not under the panel. After the first short frame and
// twelve of 0.1 s it is about 1.22 s old and still up; twelve more bring it to about 2.42 s, and
// it is gone.
TEST(VehicleCatalog, SelectingMovesTheMarkAndShowsTheToastForTwoSeconds) {
  Catalog c([](wr::PreferenceStore& p) { p.SetInt("Achievement_2_k_car", 1); });
  c.Open();
  c.Card("2_k_car").selectButton->onClick.Invoke();
  c.host.world.Frame();
  EXPECT_EQ(c.host.world.prefs->GetString("SelectedStarterCar"), "2_k_car");
  EXPECT_EQ(Catalog::Label(c.Card("2_k_car")), "已切换");
  EXPECT_EQ(Catalog::Label(c.Card("1_j_car")), "");
  wr::GameObject* toast = c.Toast();
  ASSERT_NE(toast, nullptr);
  EXPECT_EQ(toast->Name(), "VehicleSelectionToast");
  EXPECT_EQ(toast->Parent()->Name(), "Canvas");
  EXPECT_EQ(toast->FindChild("Text")->GetComponent<wr::Text>()->GetText(), "载具已切换，将在新存档中生效");
  for (int i = 0; i < 12; ++i) c.host.world.Frame(0.1f);  // 1.2 s more
  EXPECT_EQ(c.Toast(), toast);
  for (int i = 0; i < 12; ++i) c.host.world.Frame(0.1f);  // past 2.2 s
  EXPECT_EQ(c.Toast(), nullptr);
  // Looks under the canvas as well, since an empty handle alone would not show that the object was
  // removed.
  EXPECT_EQ(c.panel->Parent()->FindChild("VehicleSelectionToast"), nullptr);
}

// The first toast is about 1.5 s old when the second selection replaces it. One more second would
// take the first past its end, while the second is only about 1 s old and must still be there.
TEST(VehicleCatalog, ASecondSelectionReplacesTheToast) {
  Catalog c([](wr::PreferenceStore& p) { p.SetInt("Achievement_2_k_car", 1); });
  c.Open();
  c.screen->SelectCar("2_k_car");
  c.host.world.Frame();
  wr::GameObject* first = c.Toast();
  for (int i = 0; i < 15; ++i) c.host.world.Frame(0.1f);
  c.screen->SelectCar("2_k_car");  // the selected car again: the toast shows again
  c.host.world.Frame();
  wr::GameObject* second = c.Toast();
  ASSERT_NE(second, nullptr);
  // The first pointer is only compared, not followed, because its object may already be destroyed.
  EXPECT_NE(second, first);
  int toasts = 0;
  for (const auto& child : c.panel->Parent()->Children()) toasts += child->Name() == "VehicleSelectionToast";
  EXPECT_EQ(toasts, 1);
  // The first toast's timer must not take the second one with it.
  for (int i = 0; i < 10; ++i) c.host.world.Frame(0.1f);
  EXPECT_EQ(c.Toast(), second);
}

// This car has a template, so the missing unlock is the only thing that stops the selection.
TEST(VehicleCatalog, ALockedCarCannotBeSelectedAndShowsNoToast) {
  Catalog c;
  c.Open();
  c.screen->SelectCar("3_mc2_car 1");
  c.host.world.Frame();
  EXPECT_EQ(c.Toast(), nullptr);
  EXPECT_FALSE(c.host.world.prefs->HasKey("SelectedStarterCar"));
  EXPECT_EQ(Catalog::Label(c.Card("1_j_car")), "已切换");
}

// The toast's parent is the canvas, so hiding the panel does not hide it; the screen has to remove
// it when it closes. Selecting the car that is already selected is enough to raise one.
TEST(VehicleCatalog, ClosingTheScreenTakesTheToastAway) {
  Catalog c;
  c.Open();
  c.screen->SelectCar("1_j_car");
  c.host.world.Frame();
  ASSERT_NE(c.Toast(), nullptr);
  c.panel->SetActive(false);
  c.host.world.Frame();
  EXPECT_EQ(c.panel->Parent()->FindChild("VehicleSelectionToast"), nullptr);
}

TEST(VehicleCatalog, OpeningShowsUnlocksThatBecameDueMeanwhile) {
  // Counted elsewhere but not yet evaluated: opening the screen evaluates
  // first, on the first opening (before the cards exist) and on later ones.
  for (bool openedBefore : {false, true}) {
    SCOPED_TRACE(openedBefore ? "reopened" : "first opening");
    Catalog c;
    if (openedBefore) {
      c.Open();
      c.panel->SetActive(false);
    }
    // Written straight to the store with no fuelling event, so the tracker has had no cause to
    // evaluate it. 15 is exactly the target.
    c.host.world.prefs->SetInt("VehicleFuelCount", 15);
    c.Open();
    EXPECT_TRUE(Tracker().IsCompleted("3_mc2_car 1"));
    EXPECT_EQ(Catalog::Label(c.Card("3_mc2_car 1")), "");
    EXPECT_TRUE(c.Card("3_mc2_car 1").selectButton->IsInteractable());
  }
}

// With no picture to show, the image is switched off and not left enabled without a sprite.
TEST(VehicleCatalog, HeadlessCardsHaveNoPicture) {
  Catalog c;
  c.Open();
  AchievementUIElement& card = c.Card("1_j_car");
  EXPECT_EQ(card.iconAchievement->GetSprite(), nullptr);
  EXPECT_FALSE(card.iconAchievement->Enabled());
}

}  // namespace
}  // namespace game
