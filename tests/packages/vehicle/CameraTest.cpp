/*
 * Runs a follow camera against a simulated car and checks where it ends up. Positions are mostly
 * compared in the car's local space, where negative z is behind and positive y is above, so the
 * checks hold wherever the car has driven. Every test starts with LoadWithCamera, then changes the
 * car, the camera or the scene and advances the simulation before looking again.
 */
#include "VehicleFixture.h"
#include "engine/render/components/Camera.h"
#include "packages/vehicle/VehicleCamera.h"

namespace wr::test {
namespace {

class ChaseCamera : public VehicleScene {
 protected:
  // The extra callback runs in the same scene build, so added obstacles exist before the first
  // step. The target is set once Load has returned, and one step then lets the camera take its
  // place before a test reads it.
  void LoadWithCamera(const std::function<void(Scene&)>& extra = {}) {
    Load([&](Scene& s) {
      vcam = BuildVehicleCameraRig(s);
      if (extra) extra(s);
    });
    vcam->SetTarget(vc);
    Steps(1);
  }
  Vec3 CamPos() const { return vcam->transform().Position(); }
  VehicleCamera* vcam = nullptr;
};

TEST_F(ChaseCamera, FollowsFromBehindAndLooksAtTheCar) {
  LoadWithCamera();
  Vec3 local = car->transform().InverseTransformPoint(CamPos());
  EXPECT_LT(local.z, -4.0f) << "behind";
  EXPECT_GT(local.y, 1.0f) << "above";
  Vec3 toCar = glm::normalize(car->transform().Position() - CamPos());
  // Both vectors have unit length, so the dot product is the cosine of the angle between them:
  // 0.95 allows about 18 degrees off the car.
  EXPECT_GT(glm::dot(vcam->transform().Forward(), toCar), 0.95f);

  // Drive away: the camera trails, then catches up to its place behind.
  Drive();
  Pedal(1);
  Steps(150);
  vc->canControl = false;  // the handbrake stops it
  Steps(250);
  local = car->transform().InverseTransformPoint(CamPos());
  EXPECT_NEAR(local.z, -vcam->distance, 1.0f);
}

TEST_F(ChaseCamera, AWorldShiftOfCarAndCameraKeepsTheChaseInPlace) {
  struct Case {
    const char* name;
    bool snap;  // the game also asks for a snap after the shift
    int mode;
  };
  const Case cases[] = {{"chase, mid-ease", false, VehicleCamera::kThirdPerson},
                        {"chase, snapped", true, VehicleCamera::kThirdPerson},
                        {"hood", false, VehicleCamera::kFirstPerson}};
  // The scene is loaded once for all the cases, so the shifts add up: the car is near x = -3000,
  // then -6000, then -9000.
  LoadWithCamera();
  Drive();
  for (const Case& c : cases) {
    // The mode carries over between cases, so it is toggled only when it differs: here once,
    // before the hood case.
    if (vcam->mode != c.mode) vcam->ToggleMode();
    // Drive so that the chase is trailing behind its goal when the shift hits.
    Pedal(1);
    Steps(120);
    // Taken in car space, where moving car and camera by the same amount changes nothing. A camera
    // left behind by the shift would be about 3000 away from this value.
    Vec3 before = car->transform().InverseTransformPoint(CamPos());
    const Vec3 shift(-3000, 0, 0);
    // The wrap moves the world with the car, the ground included.
    engine.FindObject("Ground")->transform().Translate(shift);
    car->transform().Translate(shift);
    vcam->transform().Translate(shift);
    if (c.snap) vcam->Snap();
    for (int i = 0; i < 10; ++i) {
      Steps(1);
      Vec3 local = car->transform().InverseTransformPoint(CamPos());
      if (c.snap) {
        // Snap still means: straight to the goal behind the moved car, easing on from there.
        if (i == 0) {
          EXPECT_NEAR(local.z, -vcam->distance, 0.5f) << c.name;
        }
        EXPECT_LT(local.z, 0.0f) << c.name << " frame " << i;
      } else {
        EXPECT_LT(glm::length(local - before), 3.0f) << c.name << " frame " << i;
      }
    }
    EXPECT_LT(CamPos().x, car->transform().Position().x + 20.0f) << c.name << ": stayed with the car";
    // Confirms the car itself kept the shift: the limit is -2700, which the first case already has
    // to pass.
    EXPECT_LT(car->transform().Position().x, shift.x * 0.9f) << c.name;
    Pedal(0);
    vc->canControl = false;
    // The car has to be almost at rest before the camera's resting distance is measured, and the
    // next case then starts from a standstill.
    ASSERT_GT(StepUntil([&] { return std::fabs(Forward()) < 0.05f; }, 500), 0) << c.name;
    Steps(100);
    vc->canControl = true;
    // Eased back to its place behind the car, not somewhere across the map.
    if (c.mode == VehicleCamera::kThirdPerson) {
      EXPECT_NEAR(car->transform().InverseTransformPoint(CamPos()).z, -vcam->distance, 1.0f) << c.name;
    }
  }
}

TEST_F(ChaseCamera, ModeToggleSitsAtTheHoodCameraAndBack) {
  LoadWithCamera();
  vcam->ToggleMode();
  EXPECT_EQ(vcam->mode, VehicleCamera::kFirstPerson);
  Steps(1);
  Vec3 hood = car->Find("DriverHoodCamera")->transform().Position();
  EXPECT_LT(glm::length(CamPos() - hood), 0.01f);
  EXPECT_GT(glm::dot(vcam->transform().Forward(), car->transform().Forward()), 0.98f);
  vcam->ToggleMode();
  Steps(1);
  EXPECT_EQ(vcam->mode, VehicleCamera::kThirdPerson);
  // Only one step has passed since the toggle, so the camera must return behind the car at once
  // and not drift slowly out from the hood.
  EXPECT_LT(car->transform().InverseTransformPoint(CamPos()).z, -4.0f);
}

TEST_F(ChaseCamera, AWallBehindTheCarPullsTheCameraIn) {
  LoadWithCamera([](Scene& s) {
    GameObject* wall = s.CreateObject("Wall");
    // The wall is 0.5 thick around z = -3.5, so its near face lies at -3.25. The free camera sits
    // more than 4 behind the car, which would put it beyond the wall.
    wall->transform().SetPosition({0, 2, -3.5f});
    wall->AddComponent<BoxCollider>()->SetSize({20, 4, 0.5f});
  });
  Steps(2);
  EXPECT_GT(CamPos().z, -3.25f) << "stays on the car's side of the wall";
  EXPECT_LT(CamPos().z, 0.0f);
}

TEST_F(ChaseCamera, RenderingFlagDrivesTheChildCameraAndRemoveTargetDetaches) {
  LoadWithCamera();
  Camera* cam = vcam->GetCamera();
  ASSERT_NE(cam, nullptr);
  EXPECT_EQ(cam->Owner()->Name(), "Camera");
  vcam->rendering = false;
  Steps(1);
  EXPECT_FALSE(cam->Enabled());
  vcam->rendering = true;
  Steps(1);
  EXPECT_TRUE(cam->Enabled());

  // Parents the rig to the car first, so that RemoveTarget has a parent to undo as well as a
  // target to clear.
  vcam->gameObject().SetParent(car, true);
  vcam->RemoveTarget();
  EXPECT_EQ(vcam->gameObject().Parent(), nullptr);
  EXPECT_EQ(vcam->Target(), nullptr);
  Vec3 before = CamPos();
  // The car has to drive off for the last check to mean anything, as a camera still following a
  // parked car would not move either.
  Drive();
  Pedal(1);
  Steps(100);
  EXPECT_LT(glm::length(CamPos() - before), 1e-4f) << "follows nothing once the target is removed";
}

}  // namespace
}  // namespace wr::test
