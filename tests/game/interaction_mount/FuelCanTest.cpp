#include <string>
#include <vector>

#include "engine/render/MeshBuilder.h"
#include "engine/render/components/Camera.h"
#include "engine/render/components/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuild.h"
#include "engine/ui/WorldText.h"
#include "game/interaction/FuelTankItem.h"
#include "tests/game/interaction_mount/MountFixture.h"

namespace game {
namespace {

using wr::Vec3;

class FuelCan : public test::MountFixture {
 protected:
  // A can as the templates build it: a body mesh raised 0.3 m above the
  // can's origin and a volume label on its +X side facing outward.
  FuelTankItem* Can(const std::string& name, float maxVolume, float volume, Vec3 position = Vec3(20, 1, 0)) {
    wr::GameObject* obj = Scene().CreateObject(name);
    obj->SetActive(false);
    obj->transform().SetPosition(position);
    wr::GameObject* body = obj->CreateChild("Body");
    body->transform().SetLocalPosition(Vec3(0, 0.3f, 0));
    body->AddComponent<wr::MeshRenderer>()->SetMesh(wr::meshes::Box(Vec3(0.3f, 0.4f, 0.15f)));
    wr::GameObject* label = obj->CreateChild("Volume");
    label->transform().SetLocalPositionAndRotation(Vec3(0.2f, 0.35f, 0), wr::AngleAxis(-90, Vec3(0, 1, 0)));
    auto* text = label->AddComponent<wr::WorldText>();

    auto* box = obj->AddComponent<wr::BoxCollider>();
    box->SetSize(Vec3(0.3f));
    box->SetTrigger(true);
    auto* rb = obj->AddComponent<wr::Rigidbody>();
    rb->SetUseGravity(false);
    auto* detail = obj->AddComponent<CarDetail>();
    detail->detailType = DetailType::Fuel;
    detail->detailCollider = box;
    detail->detailRB = rb;
    auto* can = obj->AddComponent<FuelTankItem>();
    can->maxVolume = maxVolume;
    can->currentVolume = volume;
    can->currentVolumeText = text;
    obj->SetActive(true);
    return can;
  }

  // A car with a filler neck, the tank `lacking` litres short of its 50 L.
  InterectableObjects* Neck(float lacking, Vec3 position = Vec3(0, 1, 0)) {
    wr::VehicleController* car = Car("Car", position);
    car->fuelCapacity = 50;
    car->fuelTank = 50 - lacking;
    return PartPoint(car, "Fuel", DetailType::Fuel, Vec3(-0.9f, 0.2f, -1.5f));
  }

  // The HUD the floating label is placed on: a canvas with a "Pause" button.
  wr::Canvas* Hud() {
    wr::Canvas* canvas = wr::ui_build::CreateCanvas(Scene(), "Canvas");
    wr::ui_build::CreateButton(canvas->gameObject(), "Pause", "");
    return canvas;
  }

  wr::Camera* CameraAt(Vec3 position, Vec3 lookAt) {
    wr::GameObject* obj = Scene().CreateObject("Main Camera");
    obj->SetTag("MainCamera");
    obj->transform().SetPosition(position);
    obj->transform().LookAt(lookAt);
    return obj->AddComponent<wr::Camera>();
  }

  struct Pour {
    std::vector<float> portions;  // litres per transfer step
    std::vector<int> steps;       // physics step of each transfer
    std::vector<double> times;    // game time of each transfer
    int releasedAtStep = -1;      // step at which the can was off the neck again
  };
  // Mounts the can by carrying it in and records the tank until it comes off.
  Pour Refuel(FuelTankItem* can, InterectableObjects* neck, int budget = 400) {
    Pour pour;
    wr::VehicleController* car = neck->car.Get();
    float last = car->fuelTank;
    CarryInto(can, neck);
    for (int step = 0; step < budget; ++step) {
      if (car->fuelTank != last) {
        pour.portions.push_back(car->fuelTank - last);
        pour.steps.push_back(step);
        pour.times.push_back(wr::Time::Now());
        last = car->fuelTank;
      }
      if (!neck->nowDetail) {
        pour.releasedAtStep = step;
        break;
      }
      Step();
    }
    return pour;
  }
};

TEST_F(FuelCan, PoursInTenthsUntilTheCanIsEmptyOrTheTankFullThenDropsOff) {
  struct Case {
    const char* name;
    float canVolume, tankLacking;
    int portions;
    float transferred, left;
  };
  const Case cases[] = {
      {"2 L can, tank lacks 5 L", 2.0f, 5.0f, 20, 2.0f, 0.0f},
      {"0.25 L can", 0.25f, 5.0f, 3, 0.25f, 0.0f},
      {"tank fills before the can empties", 5.0f, 1.05f, 10, 1.0f, 4.0f},
      {"tank already within 0.1 L", 5.0f, 0.05f, 0, 0.0f, 5.0f},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Vec3 where(0, 1, 10.0f * ++index);
    InterectableObjects* neck = Neck(c.tankLacking, where);
    FuelTankItem* can = Can("fuel10", 10, c.canVolume, where + Vec3(20, 0, 0));
    Step();
    wr::VehicleController* car = neck->car.Get();
    ASSERT_NE(car, nullptr);
    float tankBefore = car->fuelTank;

    Pour pour = Refuel(can, neck);
    ASSERT_EQ(static_cast<int>(pour.portions.size()), c.portions);
    EXPECT_NEAR(car->fuelTank - tankBefore, c.transferred, 1e-3f);
    EXPECT_NEAR(can->currentVolume, c.left, 1e-3f);
    EXPECT_LE(car->fuelTank, car->fuelCapacity);
    for (float p : pour.portions) EXPECT_LE(p, 0.1f + 1e-4f);
    if (c.canVolume == 0.25f) {
      EXPECT_NEAR(pour.portions.back(), 0.05f, 1e-4f);
    }
    // 0.2 s of game time between portions, ending on the first frame past it.
    for (size_t i = 1; i < pour.times.size(); ++i) {
      double gap = pour.times[i] - pour.times[i - 1];
      EXPECT_GE(gap, 0.2 - 1e-4) << i;
      EXPECT_LE(gap, 0.2 + kStep + 1e-4) << i;
    }

    // Off the neck by itself a frame after the wait that found it done, loose again.
    ASSERT_GE(pour.releasedAtStep, 0);
    int lastCheck = pour.steps.empty() ? 0 : pour.steps.back() + 11;
    EXPECT_LE(pour.releasedAtStep - lastCheck, 2);
    EXPECT_TRUE(IsLoose(can->gameObject().GetComponent<CarDetail>()));
    EXPECT_FALSE(can->car);
    EXPECT_FALSE(can->isFueling);
    EXPECT_EQ(neck->detachedDetail.Get(), can->gameObject().GetComponent<CarDetail>());
  }
}

TEST_F(FuelCan, CanTakenOffByHandStopsPouring) {
  InterectableObjects* neck = Neck(20);
  FuelTankItem* can = Can("fuel10", 10, 10);
  Step();
  wr::VehicleController* car = neck->car.Get();
  CarryInto(can, neck);
  ASSERT_TRUE(can->isFueling);
  Seconds(1.0f);
  neck->DemontageModification();
  float tank = car->fuelTank;
  float left = can->currentVolume;
  Seconds(1.0f);
  EXPECT_FLOAT_EQ(car->fuelTank, tank);
  EXPECT_FLOAT_EQ(can->currentVolume, left);
  EXPECT_FALSE(can->isFueling);
  EXPECT_GT(10 - left, 0.3f) << "it had been pouring for a second";
  EXPECT_NEAR(10 - left, tank - 30, 1e-4f) << "what left the can went into the tank";
}

TEST_F(FuelCan, LabelsShowTheVolumeToOneDecimalHalvesToEven) {
  struct Case {
    float max, set;
    const char* label;
  };
  const Case cases[] = {
      {10, 4.25f, "4.2/10L"}, {10, 4.35f, "4.4/10L"}, {10, 4.15f, "4.2/10L"}, {10, 0.05f, "0/10L"},
      {10, 9.96f, "10/10L"},  {10, 4.5f, "4.5/10L"},  {2.5f, 2.5f, "2.5/2.5L"}, {5, 12, "5/5L"},
      {5, -3, "0/5L"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    FuelTankItem* can = Can("fuel", c.max, 0);
    can->SetCurrentVolume(c.set);
    EXPECT_EQ(can->currentVolumeText->text, c.label);
    EXPECT_EQ(can->reverseVolumeText->text, c.label);
    EXPECT_GE(can->currentVolume, 0);
    EXPECT_LE(can->currentVolume, c.max);
  }
}

TEST_F(FuelCan, ReverseLabelMirrorsTheFrontLabelThroughTheBodyCentre) {
  FuelTankItem* can = Can("fuel5", 5, 5, Vec3(0, 1, 0));
  wr::WorldText* front = can->currentVolumeText.Get();
  wr::WorldText* back = can->reverseVolumeText.Get();
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->gameObject().Name(), "Volume (Reverse)");
  EXPECT_EQ(back->gameObject().Parent(), front->gameObject().Parent());
  EXPECT_EQ(back->text, "5/5L");

  // Body centre (0, 1.3, 0); the front label sits at (0.2, 1.35, 0) facing +X.
  // The copy is on the far flank at the same height, facing -X, upright.
  EXPECT_LT(glm::distance(back->transform().Position(), Vec3(-0.2f, 1.35f, 0)), 1e-4f);
  Vec3 frontFacing = front->transform().Rotation() * Vec3(0, 0, -1);
  Vec3 backFacing = back->transform().Rotation() * Vec3(0, 0, -1);
  EXPECT_NEAR(frontFacing.x, 1, 1e-4f);
  EXPECT_NEAR(backFacing.x, -1, 1e-4f);
  Vec3 frontUp = front->transform().Rotation() * Vec3(0, 1, 0);
  Vec3 backUp = back->transform().Rotation() * Vec3(0, 1, 0);
  EXPECT_GT(glm::dot(frontUp, backUp), 0.9999f) << "the reverse label stands on its head";

  // A copy of a live can keeps one reverse label, its own.
  wr::GameObject* copy = world.engine.Instantiate(&can->gameObject());
  auto* copyCan = copy->GetComponent<FuelTankItem>();
  EXPECT_EQ(copy->GetComponentsInChildren<wr::WorldText>(true).size(), 2u);
  EXPECT_EQ(copyCan->reverseVolumeText->Owner()->Root(), copy);
}

TEST_F(FuelCan, FloatingLabelFollowsTheCanWhileInViewAndHidesOtherwise) {
  wr::Canvas* canvas = Hud();
  InterectableObjects* neck = Neck(20);
  FuelTankItem* can = Can("fuel10", 10, 1);
  wr::Camera* camera = CameraAt(Vec3(-3, 1.5f, -1.5f), neck->transform().Position());
  Step();
  CarryInto(can, neck);
  Step();

  wr::GameObject* marker = canvas->gameObject().FindChild("FuelTransferValue");
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(can->transferMarker->Owner(), marker);
  EXPECT_TRUE(marker->ActiveSelf());
  EXPECT_EQ(marker->SiblingIndex(), canvas->gameObject().ChildCount() - 1);
  auto* amount = marker->FindChild("Amount")->GetComponent<wr::Text>();
  EXPECT_EQ(amount->GetText(), "0.9L");
  EXPECT_EQ(amount->FontSize(), 25);
  // The camera looks straight at the can; the label's anchor is above it.
  wr::Vec2 onScreen = can->transferMarker->AnchoredPosition();
  EXPECT_GT(onScreen.y, 0);

  camera->transform().LookAt(Vec3(-10, 1.5f, -1.5f));  // turned away
  Step();
  EXPECT_FALSE(marker->ActiveSelf());
  camera->transform().LookAt(neck->transform().Position());
  Step();
  EXPECT_TRUE(marker->ActiveSelf());

  // Pouring ends: the label goes with it.
  Seconds(3.0f);
  EXPECT_FALSE(can->isFueling);
  EXPECT_FALSE(marker->ActiveSelf());
  EXPECT_EQ(can->currentVolumeText->text, "0/10L");
}

TEST_F(FuelCan, WithoutAPauseButtonPouringGoesOnWithoutAFloatingLabel) {
  InterectableObjects* neck = Neck(20);
  FuelTankItem* can = Can("fuel5", 5, 1);
  CameraAt(Vec3(-3, 1.5f, -1.5f), neck->transform().Position());
  Step();
  Pour pour = Refuel(can, neck);
  EXPECT_EQ(pour.portions.size(), 10u);
  EXPECT_FALSE(can->transferMarker);
}

}  // namespace
}  // namespace game
