/*
 * Checks how door-like panels come off a car and go back on. Panel builds each one already
 * mounted; a test then detaches it with Demontage, marks it as held, moves its body with the
 * fixture's carry helpers and checks the result with ExpectOn or ExpectPointOpen. One step has to
 * run after building and before the first Demontage, and a point accepts its panel again only
 * after about a second, so the waits between calls are part of each test.
 */
#include <memory>
#include <string>

#include "game/interaction/DraggableRigidbody.h"
#include "tests/game/interaction_mount/MountFixture.h"

namespace game {
namespace {

using wr::Vec3;

// A door, hood or trunk lid: a solid point on the car holding its panel.
struct PanelPoint {
  InterectableObjects* point = nullptr;
  wr::GameObject* panel = nullptr;
  wr::Rigidbody* body() const { return panel->GetComponent<wr::Rigidbody>(); }
  wr::MeshCollider* collider() const { return panel->GetComponent<wr::MeshCollider>(); }
};

class PanelMounting : public test::MountFixture {
 protected:
  void SetUp() override {
    MountFixture::SetUp();
    // Needs the world prepared by the base SetUp. Panel assigns this layer and ExpectOn expects
    // the point to return to it.
    vehicleLayer_ = world.engine.GetLayers().Define("Vehicle");
  }

  // Makes the eight corners of a box from its half extents. The three low bits of i pick the signs
  // of x, y and z: i = 5 is binary 101 and gives (+x, -y, +z). No triangles are filled in, so the
  // mesh is meant for a convex collider.
  static std::shared_ptr<const wr::CollisionMesh> BoxMesh(Vec3 half) {
    auto mesh = std::make_shared<wr::CollisionMesh>();
    for (int i = 0; i < 8; ++i)
      mesh->vertices.push_back(Vec3(i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, i & 4 ? half.z : -half.z));
    return mesh;
  }

  PanelPoint Panel(wr::VehicleController* car, const std::string& name, Vec3 local) {
    car->gameObject().SetLayer(vehicleLayer_);
    wr::GameObject* obj = car->gameObject().CreateChild(name);
    obj->SetLayer(vehicleLayer_);
    obj->transform().SetLocalPosition(local);
    obj->AddComponent<wr::BoxCollider>()->SetSize(Vec3(0.1f, 1.0f, 1.0f));
    auto* io = obj->AddComponent<InterectableObjects>();
    // The type is the same whatever the name, so it cannot be what tells two points apart.
    io->doorType = DoorType::FL_Door;
    wr::GameObject* panel = obj->CreateChild(name + "_panel");
    auto* mesh = panel->AddComponent<wr::MeshCollider>();
    mesh->SetMesh(BoxMesh(Vec3(0.05f, 0.45f, 0.45f)));
    mesh->SetConvex(true);
    // Collider off and body kinematic is the mounted state, the same one ExpectOn looks for after
    // a panel returns.
    mesh->SetEnabled(false);
    auto* rb = panel->AddComponent<wr::Rigidbody>();
    rb->SetKinematic(true);
    rb->SetUseGravity(false);
    panel->AddComponent<DraggableRigidbody>();
    io->interactCollider = mesh;
    io->interactRB = rb;
    return {io, panel};
  }

  // Picked up: the panel's collider is a trigger while in the hand.
  void Hold(const PanelPoint& p) { p.collider()->SetTrigger(true); }

  void ExpectOn(const PanelPoint& p) {
    EXPECT_EQ(p.panel->Parent(), p.point->Owner());
    EXPECT_LT(glm::length(p.panel->transform().LocalPosition()), 1e-5f);
    EXPECT_FALSE(p.collider()->Enabled());
    EXPECT_TRUE(p.body()->IsKinematic());
    EXPECT_EQ(p.point->gameObject().Layer(), vehicleLayer_);
    EXPECT_FALSE(p.point->thisCollider->IsTrigger());
  }
  // An emptied point becomes a trigger that raycasts ignore, and it is blocked. The block is
  // lifted later, so call this right after Demontage.
  void ExpectPointOpen(const PanelPoint& p) {
    EXPECT_EQ(p.point->gameObject().Layer(), wr::Layers::kIgnoreRaycast);
    EXPECT_TRUE(p.point->thisCollider->IsTrigger());
    EXPECT_TRUE(p.point->noInteracteble);
  }

  int vehicleLayer_ = 0;
};

TEST_F(PanelMounting, DoorPanelComesOffLooseAndFitsOnlyItsOwnPoint) {
  PanelPoint mine = Panel(Car("Car A"), "FL_Door", Vec3(-0.9f, 0, 0.5f));
  PanelPoint other = Panel(Car("Car B", Vec3(0, 1, 8)), "FL_Door", Vec3(-0.9f, 0, 0.5f));
  Step();
  ASSERT_EQ(mine.point->dragObj.Get(), mine.panel->GetComponent<DraggableRigidbody>());

  mine.point->Demontage();
  EXPECT_EQ(mine.panel->Parent(), nullptr);
  EXPECT_TRUE(mine.collider()->Enabled());
  EXPECT_FALSE(mine.body()->IsKinematic());
  ExpectPointOpen(mine);
  Hold(mine);

  // The other point is emptied and its block waited out, so neither a panel in place nor the delay
  // can explain the refusal below.
  other.point->Demontage();
  Seconds(1.1f);
  ASSERT_FALSE(other.point->noInteracteble);
  CarryInto(mine.body(), other.point);
  EXPECT_EQ(mine.panel->Parent(), nullptr) << "another car's door point took the panel";
  EXPECT_TRUE(other.point->thisCollider->IsTrigger());

  CarryInto(mine.body(), mine.point);
  ExpectOn(mine);
}

// The first return comes 0.02 + 0.5 + 0.02 = 0.54 s after the removal and is refused; the second
// comes at about 1.18 s and is accepted.
TEST_F(PanelMounting, PanelBroughtBackWithinASecondIsRefused) {
  PanelPoint door = Panel(Car("Car"), "FR_Door", Vec3(0.9f, 0, 0.5f));
  Step();
  door.point->Demontage();
  Hold(door);
  CarryTo(door.body(), Vec3(5, 1, 0));
  Seconds(0.5f);
  CarryInto(door.body(), door.point);
  EXPECT_EQ(door.panel->Parent(), nullptr);

  Seconds(0.6f);
  // Takes the panel out again so that the next carry is a new entry into the trigger.
  CarryTo(door.body(), Vec3(5, 1, 0));
  CarryInto(door.body(), door.point);
  ExpectOn(door);
}

TEST_F(PanelMounting, LinkedPairComesOffAsOnePieceCarriedByTheMainPanel) {
  struct Case {
    const char* name;
    bool takeSecondary;
  };
  const Case cases[] = {{"taken by the secondary", true}, {"taken by the main", false}};
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own car 10 m further along Z, out of reach of what the previous case left
    // behind.
    wr::VehicleController* car = Car("Bus", Vec3(0, 1, 10.0f * ++index));
    PanelPoint main = Panel(car, "RL_Door", Vec3(-1, 0, -0.5f));
    PanelPoint secondary = Panel(car, "RL_Door_2", Vec3(-1, 0, -1.5f));
    main.point->link = secondary.point->link = true;
    main.point->linkType = LinkType::Main;
    secondary.point->linkType = LinkType::Secondary;
    main.point->linkObject = secondary.point;
    secondary.point->linkObject = main.point;
    // Distinct offsets show whose value places the secondary panel: the one taken.
    main.point->linkObjectLocalPos = Vec3(0, 0, -1.0f);
    secondary.point->linkObjectLocalPos = Vec3(0, 0, -1.2f);
    Step();

    (c.takeSecondary ? secondary : main).point->Demontage();
    // The points stand 1 m apart, so in the secondary case an offset of -1.2 cannot come from
    // their spacing.
    Vec3 expectedOffset = (c.takeSecondary ? secondary : main).point->linkObjectLocalPos;
    EXPECT_EQ(main.panel->Parent(), nullptr);
    EXPECT_FALSE(main.body()->IsKinematic());
    EXPECT_EQ(secondary.panel->Parent(), main.panel);
    // The secondary panel hangs from the main one as a child, so its body stays kinematic while
    // the main body is free.
    EXPECT_TRUE(secondary.body()->IsKinematic());
    EXPECT_LT(glm::distance(secondary.panel->transform().LocalPosition(), expectedOffset), 1e-5f);
    ExpectPointOpen(main);
    ExpectPointOpen(secondary);
    EXPECT_FALSE(main.point->completed);
    EXPECT_FALSE(secondary.point->completed);

    // Carrying the main panel home puts both back.
    Hold(main);
    CarryTo(main.body(), car->transform().Position() + Vec3(-4, 0, 0));
    // Outlasts the one-second block at both points, since both panels are expected to go back
    // together.
    Seconds(1.1f);
    CarryInto(main.body(), main.point);
    ExpectOn(main);
    ExpectOn(secondary);
    EXPECT_FALSE(main.point->completed);
    EXPECT_FALSE(secondary.point->completed);
  }
}

}  // namespace
}  // namespace game
