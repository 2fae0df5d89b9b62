#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "game/interaction/InterectableObjects.h"

namespace wr {
class Engine;
class GameObject;
}  // namespace wr

namespace content {

// One detachable, hinged body panel: a side door, the hood or the trunk lid.
// The mounting point's origin is the hinge; the panel hangs from it by
// `panelOffset`. A panel may be paired with another one (`linkWith` names the
// partner, both name each other): the pair swings together and comes off as
// one piece carried by the Main panel.
struct CarCoverDesc {
  std::string name;          // object name of the mounting point, e.g. "Door_FL", "Hood"
  game::DoorType type = game::DoorType::None;
  wr::Vec3 hinge{0};         // car-local hinge position
  wr::Vec3 panelSize{1};     // the panel box
  wr::Vec3 panelOffset{0};   // panel centre relative to the hinge
  game::AnimationAxisDoor axis = game::AnimationAxisDoor::y;
  float openAngle = 70;      // degrees from closed, sign picks the direction
  float mass = 18;           // kg of the loose panel
  std::string linkWith;      // partner panel's name, empty for a single panel
  game::LinkType linkType = game::LinkType::Main;
  bool seatEntry = true;     // side doors: a trigger in the opening seats the player
};

struct CarWheelDesc {
  std::string name;  // "Wheel_FL" ...
  wr::Vec3 mount{0};  // car-local suspension mount point
};

// A box of extra shape merged into the body mesh: bed walls, bumpers, roof
// racks, exhausts. Solid ones (bed floors and walls) also join the shell
// collider, unrotated.
struct CarExtraDesc {
  wr::Vec3 size{1};
  wr::Vec3 centre{0};
  wr::Color color{1, 1, 1, 1};
  wr::Vec3 euler{0};
  bool solid = false;
};

// Everything that distinguishes one car template from another. The car's
// local frame: +Z forward, +X to the driver's right, y = 0 at the ground
// with the suspension at rest.
struct CarDescription {
  std::string id;  // template name, e.g. "1_j_car"
  // Side silhouette on (z, y), front to the right; wheel arches are cut from
  // it automatically around the wheel positions.
  std::vector<wr::Vec2> bodyProfile;
  // Window outline on (z, y), drawn as a glass band inset from the sides.
  std::vector<wr::Vec2> glassProfile;
  bool roofPanel = true;  // a roof slab over the highest band of the glass house
  float bodyWidth = 1.6f;
  wr::Color bodyColor{0.7f, 0.3f, 0.2f, 1};
  wr::Color trimColor{0.15f, 0.15f, 0.16f, 1};
  std::vector<CarExtraDesc> extras;
  float mass = 1000;  // kg
  // The wheel size the arches and the mount heights are laid out for; the
  // wheels themselves are parts ("0_disk" ...) and bring their own radius.
  float wheelRadius = 0.31f;
  float suspensionDistance = 0.2f;
  std::vector<CarWheelDesc> wheels;
  // Seat anchors, driver first; a seat table is built when useMultiSeat is set.
  std::vector<wr::Vec3> seats;
  bool useMultiSeat = true;
  std::vector<CarCoverDesc> covers;  // doors, hood, trunk
  // Car-local centre of the engine slot and of the filler neck.
  wr::Vec3 enginePosition{0, 0.6f, 1.5f};
  wr::Vec3 fuelNeckPosition{-0.8f, 0.7f, -1.5f};
  float fuelTank = 20, fuelCapacity = 40;  // litres
  bool driveFront = false, driveRear = true;
};

// Object names inside every car template.
namespace car_parts {
inline constexpr const char* kEnginePoint = "EnginePoint";
inline constexpr const char* kFuelNeck = "FuelNeck";
inline constexpr const char* kWheels = "Wheels";
inline constexpr const char* kWheelPoint = "Mount";  // under each Wheels/<wheel>
inline constexpr const char* kPanelSuffix = "_Panel";  // the loose-able panel under its mounting point
}  // namespace car_parts

// Builds the object tree of a car shell under `root` (the template root):
// the rigid body with the vehicle controller (no torque, can-control clear),
// the merged body mesh and two-box shell collider, an engine mounting point,
// four wheel positions each with a wheel collider and a wheel mounting point
// that follows the simulated wheel, the filler neck, the detachable hinged
// panels (mounting point + grabbable panel body), a seat-entry trigger behind
// each side door, the seat anchors with the seat table, and the car save's
// data: key prefix = the template's id, part list = the panel points.
void BuildCar(wr::GameObject& root, const CarDescription& desc);

// The nine cars of the game, the starter car "1_j_car" first.
std::vector<CarDescription> AllCarDescriptions();
CarDescription JCarDescription();

// Registers every car template under "Cars/<id>".
void RegisterCarTemplates(wr::Engine& engine);

}  // namespace content
