/*
 * Checks what the player is shown while aiming and holding: the name label, the outline around the
 * aimed object and the drop button. GrabTestScene supplies the camera, the take button and the
 * controller, through which the label and outline helpers are reached. Assets and the drop button
 * hook are registered before the scene is built, because the visuals are made from them during
 * loading or the first frames. Tests then move the camera or press the take key, step a frame
 * where needed, and read the resulting objects.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/components/MeshRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/SpritePainter.h"
#include "game/core/EatItem.h"
#include "game/core/UI_Manager.h"
#include "game/interaction/AimItemInfo.h"
#include "game/interaction/InteractionOutline.h"
#include "game/interaction/InteractionVisualAssets.h"
#include "game/interaction/MobileGrabDropUI.h"
#include "tests/game/interaction_grab/GrabTestScene.h"

namespace game::test {
namespace {

// Stand-ins carrying the two fields the name bubble reads from a fuel can
// and a car part.
class FuelTankItem : public wr::Component {
  WR_COMPONENT(FuelTankItem)
 public:
  float maxVolume = 0;
  // Publishes the member under a string name, so that it can be looked up without knowing this C++
  // type.
  static void DescribeFields(wr::FieldList<FuelTankItem>& f) { f.Add("maxVolume", &FuelTankItem::maxVolume); }
};
class CarDetail : public wr::Component {
  WR_COMPONENT(CarDetail)
 public:
  // In the table below 1 goes with engine names, 2 with tyre names, and 3 with a part that gets no
  // label.
  int32_t detailType = 0;
  static void DescribeFields(wr::FieldList<CarDetail>& f) { f.Add("detailType", &CarDetail::detailType); }
};

struct NameCase {
  const char* objectName;
  enum Kind { Can, Part, Food, Nothing } kind;
  float a, b;  // can: volume; part: kind; food: Eat, Water
  const char* expected;
};

class ItemNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(ItemNames, BubbleTextFollowsTheTable) {
  const NameCase& c = GetParam();
  GrabTestScene w;
  // The types have to be known before Build adds components of them. Each table row is a test of
  // its own, so this runs again for every row.
  wr::TypeRegistry::Get().Register<FuelTankItem, wr::Component>("FuelTankItem");
  wr::TypeRegistry::Get().Register<CarDetail, wr::Component>("CarDetail");
  wr::GameObject* item = nullptr;
  w.Build([&](wr::Scene& s) {
    wr::GameObject* root = s.CreateObject(c.objectName);
    // The name is looked up on the aimed object's ancestors as well.
    item = root->CreateChild("Mesh");
    switch (c.kind) {
      case NameCase::Can: root->AddComponent<FuelTankItem>()->maxVolume = c.a; break;
      case NameCase::Part: root->AddComponent<CarDetail>()->detailType = static_cast<int32_t>(c.a); break;
      case NameCase::Food: {
        auto* e = root->AddComponent<EatItem>();
        e->Eat = c.a;
        e->Water = c.b;
        break;
      }
      case NameCase::Nothing: break;
    }
  });
  // No frame is stepped: the lookup is a static call that works from the object alone. It gets the
  // child, which carries none of the item components itself.
  EXPECT_EQ(AimItemInfo::ItemName(item), c.expected) << c.objectName;
}

// Can volumes are rounded to whole litres with halves going to the even number, so 2.5 gives 2 and
// 3.5 gives 4. A part takes the first single digit in its name, so "x12_engine" is type 1, and
// "disk" gets no type prefix. Food goes by known names first, so "EatWater" is water although only
// Eat is set. Unknown food is water when it has Water but no Eat, and plain food otherwise, even
// with both at 0.
INSTANTIATE_TEST_SUITE_P(
    Table, ItemNames,
    ::testing::Values(NameCase{"fuel10", NameCase::Can, 10, 0, "10L油桶"},
                      NameCase{"odd can", NameCase::Can, 2.5f, 0, "2L油桶"},
                      NameCase{"big can", NameCase::Can, 3.5f, 0, "4L油桶"},
                      NameCase{"engine_3", NameCase::Part, 1, 0, "3型发动机"},
                      NameCase{"x12_engine", NameCase::Part, 1, 0, "1型发动机"},
                      NameCase{"disk", NameCase::Part, 2, 0, "轮胎"},
                      NameCase{"2_disk", NameCase::Part, 2, 0, "2型轮胎"},
                      NameCase{"3_door", NameCase::Part, 3, 0, ""},
                      NameCase{"EatWater", NameCase::Food, 30, 0, "水"},
                      NameCase{"cookie (1)", NameCase::Food, 10, 0, "饼干"},
                      NameCase{"hlopia", NameCase::Food, 10, 5, "麦片"},
                      NameCase{"Pineapple", NameCase::Food, 10, 5, "菠萝"},
                      NameCase{"tomato", NameCase::Food, 5, 5, "番茄"},
                      NameCase{"bread", NameCase::Food, 10, 0, "食物"},
                      NameCase{"bottle", NameCase::Food, 0, 15, "水"},
                      NameCase{"empty wrapper", NameCase::Food, 0, 0, "食物"},
                      NameCase{"rock", NameCase::Nothing, 0, 0, ""}));

// Call this before the scene is built, so that the set is there when the visuals look it up by
// path. The 64 pixel drop icon differs in width from the 32 pixel take icon used further down,
// which lets a test tell which of the two a button shows.
std::shared_ptr<InteractionVisualAssets> RegisterAssets(wr::Engine& engine) {
  auto assets = std::make_shared<InteractionVisualAssets>();
  assets->dropIcon = wr::sprite_painter::Circle(64, wr::Color::White());
  assets->tutorialButton = wr::sprite_painter::RoundedRect(48, 48, 12, wr::Color::White());
  assets->outlineShader = wr::ShaderKind::Outline;
  engine.GetResources().Add<InteractionVisualAssets>(InteractionVisualAssets::kPath, assets);
  return assets;
}

TEST(AimBubble, ShowsTheNameUnderTheCrosshairAndHidesForNone) {
  GrabTestScene w;
  w.engine.AddSystem(std::make_unique<wr::UiSystem>());
  RegisterAssets(w.engine);
  wr::GameObject *water = nullptr, *rock = nullptr;
  w.Build([&](wr::Scene& s) {
    // Both boxes are at eye height and the same depth, 3 m apart sideways. Moving the camera along
    // x by 3 therefore changes the aimed object without any turning.
    water = GrabTestScene::AddBox(s, "EatWater", wr::Vec3(0, 1.6f, 1.5f));
    water->AddComponent<EatItem>()->Water = 30;
    rock = GrabTestScene::AddBox(s, "Rock", wr::Vec3(3, 1.6f, 1.5f));
  });
  w.Frame();
  AimItemInfo* info = w.controller->ItemInfo();
  ASSERT_NE(info, nullptr);
  ASSERT_TRUE(info->bubble) << "bubble built on the take button's canvas";
  wr::GameObject* bubble = info->bubble.Get();
  EXPECT_EQ(bubble->Name(), "AimItemName");
  // The bubble shares the take button's parent, so the two live on the same canvas.
  EXPECT_EQ(bubble->Parent(), w.getItem->Parent());
  EXPECT_TRUE(bubble->ActiveSelf());
  EXPECT_EQ(info->text->GetText(), "水");
  wr::Vec2 size = info->bubbleRect->SizeDelta();
  EXPECT_FLOAT_EQ(size.x, 120) << "a one-glyph name is widened to the minimum";
  EXPECT_FLOAT_EQ(size.y, 46);

  // Turning to a nameless object hides the bubble.
  w.camera->transform().SetPosition(wr::Vec3(3, 1.6f, 0));
  w.Frame();
  EXPECT_FALSE(bubble->ActiveSelf());

  // While holding nothing is labelled.
  w.camera->transform().SetPosition(wr::Vec3(0, 1.6f, 0));
  w.Frame();
  EXPECT_TRUE(bubble->ActiveSelf());
  w.Press("Q");
  EXPECT_FALSE(bubble->ActiveSelf());
}

TEST(AimOutline, AimedObjectGetsShellCopiesThatGoWhenTheAimLeaves) {
  GrabTestScene w;
  RegisterAssets(w.engine);
  wr::GameObject* box = nullptr;
  w.Build([&](wr::Scene& s) {
    box = GrabTestScene::AddBox(s, "Engine", wr::Vec3(0, 1.6f, 1.5f));
    // The outline copies renderers, so the box needs a mesh of its own besides what the aim hits.
    box->AddComponent<wr::MeshRenderer>()->SetMesh(wr::meshes::Box(wr::Vec3(0.4f), wr::Color::White()));
    // This child has a mesh too but is switched off. If inactive children were copied there would
    // be two overlays instead of one.
    wr::GameObject* hidden = box->CreateChild("Hidden");
    hidden->AddComponent<wr::MeshRenderer>()->SetMesh(wr::meshes::Box(wr::Vec3(0.1f), wr::Color::White()));
    hidden->SetActive(false);
  });
  w.Frame();
  InteractionOutline* outline = w.controller->Outline();
  ASSERT_NE(outline, nullptr);
  ASSERT_TRUE(outline->material);
  EXPECT_EQ(outline->target.Get(), box);
  // Has to be an ASSERT, since the next line indexes the first overlay.
  ASSERT_EQ(outline->overlays.size(), 1u) << "inactive renderers are not outlined";
  // Use this pointer only while the box is aimed at. Once the aim leaves, the shell is no longer
  // among the box's children.
  wr::GameObject* shell = outline->overlays[0].Get();
  EXPECT_EQ(shell->Name(), "InteractionOutline");
  EXPECT_EQ(shell->Parent(), box);
  EXPECT_EQ(shell->GetComponent<wr::MeshRenderer>()->MaterialAt(0)->shader, wr::ShaderKind::Outline);

  // At x = 5 the box at x = 0 is no longer straight ahead, so the aim finds nothing.
  w.camera->transform().SetPosition(wr::Vec3(5, 1.6f, 0));
  w.Frame();
  EXPECT_EQ(outline->target.Get(), nullptr);
  EXPECT_TRUE(outline->overlays.empty());
  EXPECT_EQ(box->FindChild("InteractionOutline"), nullptr);
}

TEST(AimOutline, WithoutTheAssetSetNothingIsOutlined) {
  GrabTestScene w;
  w.Build([&](wr::Scene& s) {
    wr::GameObject* box = GrabTestScene::AddBox(s, "Engine", wr::Vec3(0, 1.6f, 1.5f));
    box->AddComponent<wr::MeshRenderer>()->SetMesh(wr::meshes::Box(wr::Vec3(0.4f), wr::Color::White()));
  });
  w.Frame();
  // The outline helper still exists without the asset set, but it makes no shells.
  EXPECT_TRUE(w.controller->Outline()->overlays.empty());
  EXPECT_TRUE(w.controller->TargetHandle() != nullptr) << "the aim itself still works";
}

class DropButtonFixture : public ::testing::Test {
 protected:
  // Registration comes before the build because the drop button is created as the scene loads. The
  // scene name matters as well: under a name other than the play scene's no button would be made.
  void BuildPlay(bool withAssets) {
    if (withAssets) RegisterAssets(w.engine);
    MobileGrabDropUI::Register();
    w.Build(
        [&](wr::Scene& s) {
          // The drop button is a copy of the take button, so the icon has to be in place while the
          // scene is being built. The copy keeps the child's name, and the tests find it by that
          // name.
          wr::GameObject* icon = w.getItem->CreateChild("GetItem (1)");
          icon->AddComponent<wr::RectTransform>();
          // Images keep registered sprites across copies.
          wr::RegisterSprite("Test/TakeIcon", wr::sprite_painter::Circle(32, wr::Color::White()));
          icon->AddComponent<wr::Image>()->SetSpritePath("Test/TakeIcon");
          box = GrabTestScene::AddBox(s, "Box", wr::Vec3(0, 1.6f, 1.5f));
        },
        "GameLong");
  }
  GrabTestScene w;
  wr::GameObject* box = nullptr;
};

TEST_F(DropButtonFixture, VisibleExactlyWhileHolding) {
  BuildPlay(true);
  // The drop button is a sibling of the take button, so it is looked up through the shared parent.
  wr::GameObject* drop = w.getItem->Parent()->FindChild("DropItemButton");
  ASSERT_NE(drop, nullptr);
  EXPECT_FALSE(drop->ActiveSelf());
  EXPECT_EQ(drop->GetComponent<wr::Button>()->VirtualKey(), "Q") << "pressing it drops through the take key";
  wr::GameObject* icon = drop->FindChild("GetItem (1)");
  ASSERT_NE(icon, nullptr);
  ASSERT_TRUE(icon->GetComponent<wr::Image>()->GetSprite());
  // 64 is the width of the registered drop icon. A copy that had kept the take icon would read 32.
  EXPECT_EQ(icon->GetComponent<wr::Image>()->GetSprite()->width, 64);
  EXPECT_FLOAT_EQ(icon->transform().LocalScale().x, 2.0f);

  // Two samples are taken per press, one right after it and one a frame later. A button that
  // reacted a frame late, or flickered back, would break the pairs. The presses take, drop and
  // take again, so the box is in the hand when the loop ends.
  std::vector<bool> shown;
  for (int i = 0; i < 3; ++i) {
    w.Press("Q");
    shown.push_back(drop->ActiveSelf());
    w.Frame();
    shown.push_back(drop->ActiveSelf());
  }
  EXPECT_EQ(shown, (std::vector<bool>{true, true, false, false, true, true}));
  // Mounting lets go through SetGrab(false) too.
  w.controller->SetGrab(false);
  EXPECT_FALSE(drop->ActiveSelf());
}

TEST_F(DropButtonFixture, MissingAssetsKeepTheTakeIcon) {
  BuildPlay(false);
  wr::GameObject* drop = w.getItem->Parent()->FindChild("DropItemButton");
  ASSERT_NE(drop, nullptr);
  const auto& sprite = drop->FindChild("GetItem (1)")->GetComponent<wr::Image>()->GetSprite();
  ASSERT_TRUE(sprite);
  // 32 is the take icon's width, so the copied sprite was left as it was.
  EXPECT_EQ(sprite->width, 32);
}

TEST(DropButton, OnlyInThePlaySceneAndLogsAMissingTakeButton) {
  GrabTestScene w;
  // Created before the registration and both loads, so that messages from any of them are
  // captured.
  wr::LogCapture log;
  MobileGrabDropUI::Register();
  MobileGrabDropUI::Register();  // never subscribed twice
  w.Build();  // scene "Test": not the play scene
  EXPECT_EQ(w.engine.FindObject("DropItemButton"), nullptr);
  EXPECT_FALSE(log.Contains("Mobile drop button"));
  // This scene has the play scene's name and a UI_Manager but no take button, which is the case
  // that must log an error instead of making a drop button.
  w.Load([](wr::Scene& s) { s.CreateObject("Canvas")->AddComponent<UI_Manager>(); }, "GameLong");
  EXPECT_TRUE(log.Contains(wr::LogLevel::Error, "Mobile drop button: GetItem UI is missing."));
}

}  // namespace
}  // namespace game::test
