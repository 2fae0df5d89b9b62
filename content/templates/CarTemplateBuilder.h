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

// How a car drives: the values BuildCar gives the car's vehicle controller
// and wheel colliders. The engine (torque, consumption) and the disks
// (radius, grip) are parts and come on top; these are the car's own.
struct CarTuning {
  float centreOfMassHeight = 0.5f;  // metres above the ground
  // Suspension: each wheel's spring is sized from the load on its axle so
  // that the car's weight compresses `sag` of the travel at rest, which
  // puts the body level on the mount heights the car is drawn for.
  float sag = 0.4f;           // share of the travel taken up at rest
  float dampingRatio = 0.75f; // share of critical damping of each corner: firm, no float on the straight
  float tyreGrip = 0.62f;     // multiplies the grip the fitted disk brings
  float brakeTorque = 560;    // N*m per wheel at full brake, on a disk of the car's wheel radius
  float handbrakeTorque = 2500;  // N*m per wheel, parked
  float hillHoldTorque = 2500;   // N*m per wheel, seated with the engine running and no pedal
  std::vector<float> gearRatios{3.3f, 2.0f, 1.38f, 1.0f, 0.8f};
  float finalDrive = 3.9f;
  float redlineRpm = 6000;
  float peakTorqueRpm = 3800;
  float shiftUpRpm = 5400;
  float shiftDownRpm = 2200;
  float shiftDelay = 0.35f;      // seconds between shifts
  float shiftCut = 0.3f;         // seconds without drive at each shift
  // Engine levels: drive torque = 160 N*m * (engine torque / 160)^torqueResponse,
  // and the rpm band stretches by (engine torque / 160)^revResponse, so each
  // level takes some 15 % off the 0-60 time and adds some 8 % of top speed.
  float torqueResponse = 0.5f;
  float revResponse = 0.15f;
  float dragCoefficient = 1.0f;  // N per (m/s)^2
  float rollingResistance = 0.015f;  // share of the weight
  float downforce = 0.3f;        // N per (m/s)^2
  float maxSteerAngle = 35;      // degrees at walking pace
  float highSpeedSteerAngle = 8; // degrees at steerFalloffSpeed and above
  float steerFalloffSpeed = 110; // km/h
  float antiRoll = 40;           // 1/s^2 per radian of roll, the anti-roll bars
  float rollDamping = 4;         // 1/s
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
  CarTuning tuning;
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
