// The nine cars of the game as shell descriptions for BuildCar. Each one has
// an engine slot, four wheel positions, a filler neck, hinged panels and
// seats; silhouettes are set by the side profiles and the extra boxes.
#include "content/templates/CarTemplateBuilder.h"

namespace content {
namespace {
using game::AnimationAxisDoor;
using game::DoorType;
using game::LinkType;
using wr::Color;
using wr::Vec3;

float MountY(const CarDescription& d) { return d.wheelRadius + d.suspensionDistance * 0.6f; }

void FourWheels(CarDescription& d, float halfTrack, float zFront, float zRear) {
  float y = MountY(d);
  d.wheels = {{"Wheel_FL", {-halfTrack, y, zFront}},
              {"Wheel_FR", {halfTrack, y, zFront}},
              {"Wheel_RL", {-halfTrack, y, zRear}},
              {"Wheel_RR", {halfTrack, y, zRear}}};
}

// A side door hinged at its front edge, spanning [bottom, top] and running
// `length` back from the hinge.
CarCoverDesc SideDoor(const CarDescription& d, const char* name, DoorType type, float zHinge, float length,
                      float bottom, float top) {
  bool left = type == DoorType::FL_Door || type == DoorType::RL_Door;
  float x = (d.bodyWidth * 0.5f + 0.02f) * (left ? -1.0f : 1.0f);
  CarCoverDesc c;
  c.name = name;
  c.type = type;
  c.hinge = {x, (bottom + top) * 0.5f, zHinge};
  c.panelSize = {0.05f, top - bottom, length};
  c.panelOffset = {0, 0, -length * 0.5f};
  c.axis = AnimationAxisDoor::y;
  c.openAngle = left ? 70.0f : -70.0f;
  return c;
}

// A hood hinged at its rear edge (by the windscreen), lying at height y.
CarCoverDesc Hood(const CarDescription& d, float zHinge, float length, float y, const char* name = "Hood") {
  CarCoverDesc c;
  c.name = name;
  c.type = DoorType::Hood;
  c.hinge = {0, y, zHinge};
  c.panelSize = {d.bodyWidth - 0.14f, 0.04f, length};
  c.panelOffset = {0, 0, length * 0.5f};
  c.axis = AnimationAxisDoor::x;
  c.openAngle = -55;
  c.mass = 14;
  return c;
}

// A trunk lid hinged at its front edge, lying at height y.
CarCoverDesc Trunk(const CarDescription& d, float zHinge, float length, float y) {
  CarCoverDesc c;
  c.name = "Trunk";
  c.type = DoorType::Trunk;
  c.hinge = {0, y, zHinge};
  c.panelSize = {d.bodyWidth - 0.14f, 0.04f, length};
  c.panelOffset = {0, 0, -length * 0.5f};
  c.axis = AnimationAxisDoor::x;
  c.openAngle = 60;
  c.mass = 10;
  return c;
}

// A tailgate hinged at its bottom edge that folds down backwards.
CarCoverDesc Tailgate(float width, float zHinge, float bottom, float height) {
  CarCoverDesc c;
  c.name = "Trunk";
  c.type = DoorType::Trunk;
  c.hinge = {0, bottom, zHinge};
  c.panelSize = {width, height, 0.05f};
  c.panelOffset = {0, height * 0.5f, 0};
  c.axis = AnimationAxisDoor::x;
  c.openAngle = -90;
  c.mass = 16;
  return c;
}

CarExtraDesc Extra(Vec3 size, Vec3 centre, Color color) { return {size, centre, color, Vec3(0)}; }

const Color kChrome{0.72f, 0.72f, 0.74f, 1};
const Color kBlack{0.12f, 0.12f, 0.13f, 1};

CarDescription Start(const char* id, float width, Color body, float mass, float wheelRadius) {
  CarDescription d;
  d.id = id;
  d.bodyWidth = width;
  d.bodyColor = body;
  d.trimColor = Color(0.2f, 0.2f, 0.2f, 1);
  d.mass = mass;
  d.wheelRadius = wheelRadius;
  d.suspensionDistance = 0.2f;
  return d;
}

// A belt-line stripe along both flanks.
void Stripe(CarDescription& d, float y, float zFront, float zRear, Color c, float height = 0.05f) {
  d.extras.push_back(Extra({d.bodyWidth + 0.02f, height, zFront - zRear}, {0, y, (zFront + zRear) * 0.5f}, c));
}

CarDescription FourSeats(CarDescription d, float y, float zFront, float zRear, float x = 0.37f) {
  d.seats = {{-x, y, zFront}, {x, y, zFront}, {-x, y, zRear}, {x, y, zRear}};
  return d;
}

// The classic small saloon every run starts with.
CarDescription JCar() {
  CarDescription d = Start("1_j_car", 1.62f, Color(0.78f, 0.66f, 0.42f, 1), 1030, 0.31f);  // faded sand beige
  d.bodyProfile = {{2.05f, 0.24f}, {2.1f, 0.5f},   {2.04f, 0.74f},  {1.0f, 0.81f},
                   {0.55f, 0.84f}, {-1.35f, 0.84f}, {-1.95f, 0.8f}, {-2.08f, 0.62f}, {-2.04f, 0.24f}};
  d.glassProfile = {{0.56f, 0.83f}, {-0.05f, 1.34f}, {-1.02f, 1.34f}, {-1.38f, 0.83f}};
  FourWheels(d, 0.68f, 1.21f, -1.21f);
  d = FourSeats(d, 0.45f, -0.2f, -0.95f, 0.36f);
  d.covers = {SideDoor(d, "Door_FL", DoorType::FL_Door, 0.5f, 1.08f, 0.25f, 0.83f),
              SideDoor(d, "Door_FR", DoorType::FR_Door, 0.5f, 1.08f, 0.25f, 0.83f),
              Hood(d, 0.6f, 1.4f, 0.835f), Trunk(d, -1.38f, 0.6f, 0.855f)};
  d.enginePosition = {0, 0.55f, 1.45f};
  d.fuelNeckPosition = {-0.83f, 0.66f, -1.62f};
  d.fuelTank = 20;
  d.fuelCapacity = 40;
  // Light and nimble: the yardstick the other cars are tuned around.
  CarTuning& t = d.tuning;
  t.centreOfMassHeight = 0.5f;  // m
  t.brakeTorque = 560;          // N*m per wheel: some 20 m from 60 km/h
  t.gearRatios = {1.85f, 1.25f, 0.92f, 0.72f};
  t.finalDrive = 3.4f;
  t.dragCoefficient = 1.2f;     // N per (m/s)^2: tops out near 130 km/h on engine_1
  t.maxSteerAngle = 35;         // degrees: a 9.6 m circle
  return d;
}

// Boxy three-box saloon: flat bonnet, upright glass, square tail, four doors.
CarDescription KCar() {
  CarDescription d = Start("2_k_car", 1.66f, Color(0.36f, 0.46f, 0.58f, 1), 1080, 0.31f);  // bleached blue
  d.bodyProfile = {{2.0f, 0.26f},  {2.05f, 0.56f}, {2.0f, 0.82f},   {0.9f, 0.86f},
                   {-1.5f, 0.88f}, {-2.0f, 0.86f}, {-2.05f, 0.56f}, {-2.0f, 0.26f}};
  d.glassProfile = {{0.88f, 0.87f}, {0.3f, 1.42f}, {-1.22f, 1.42f}, {-1.52f, 0.88f}};
  FourWheels(d, 0.7f, 1.25f, -1.25f);
  d = FourSeats(d, 0.46f, -0.1f, -0.9f);
  d.covers = {SideDoor(d, "Door_FL", DoorType::FL_Door, 0.82f, 1.0f, 0.28f, 0.86f),
              SideDoor(d, "Door_FR", DoorType::FR_Door, 0.82f, 1.0f, 0.28f, 0.86f),
              SideDoor(d, "Door_RL", DoorType::RL_Door, -0.2f, 0.92f, 0.28f, 0.86f),
              SideDoor(d, "Door_RR", DoorType::RR_Door, -0.2f, 0.92f, 0.28f, 0.86f),
              Hood(d, 0.9f, 1.05f, 0.89f), Trunk(d, -1.52f, 0.46f, 0.9f)};
  Stripe(d, 0.58f, 2.0f, -2.0f, kBlack);
  d.enginePosition = {0, 0.58f, 1.42f};
  d.fuelNeckPosition = {0.86f, 0.7f, -1.6f};
  d.fuelTank = 15;
  d.fuelCapacity = 42;
  // The boxy saloon: a little heavier than the starter car, the same box.
  CarTuning& t = d.tuning;
  t.centreOfMassHeight = 0.52f;  // m
  t.brakeTorque = 590;           // N*m per wheel
  t.gearRatios = {1.85f, 1.25f, 0.92f, 0.72f};
  t.finalDrive = 3.45f;
  t.dragCoefficient = 1.25f;     // N per (m/s)^2: the upright glass costs top speed
  t.maxSteerAngle = 35;          // degrees
  return d;
}

// Long, low fastback: the roof runs down to a short tail.
CarDescription Mc2Car() {
  CarDescription d = Start("3_mc2_car 1", 1.7f, Color(0.42f, 0.48f, 0.32f, 1), 1150, 0.31f);  // olive
  d.bodyProfile = {{2.25f, 0.24f},  {2.3f, 0.48f},   {2.2f, 0.7f},    {1.0f, 0.76f},
                   {-1.0f, 0.78f},  {-2.1f, 0.74f},  {-2.25f, 0.5f},  {-2.2f, 0.24f}};
  d.glassProfile = {{0.95f, 0.77f}, {0.25f, 1.26f}, {-0.55f, 1.26f}, {-1.9f, 0.76f}};
  FourWheels(d, 0.72f, 1.4f, -1.35f);
  d = FourSeats(d, 0.42f, -0.05f, -0.85f);
  d.covers = {SideDoor(d, "Door_FL", DoorType::FL_Door, 0.9f, 1.2f, 0.24f, 0.78f),
              SideDoor(d, "Door_FR", DoorType::FR_Door, 0.9f, 1.2f, 0.24f, 0.78f),
              Hood(d, 1.0f, 1.2f, 0.78f), Trunk(d, -1.9f, 0.32f, 0.76f)};
  Stripe(d, 0.5f, 2.25f, -2.2f, kChrome, 0.03f);
  d.enginePosition = {0, 0.52f, 1.6f};
  d.fuelNeckPosition = {-0.88f, 0.62f, -1.75f};
  d.fuelTank = 18;
  d.fuelCapacity = 45;
  // The low fastback slips through the air: the fastest of the saloons.
  CarTuning& t = d.tuning;
  t.centreOfMassHeight = 0.46f;  // m
  t.brakeTorque = 620;           // N*m per wheel
  t.gearRatios = {1.85f, 1.25f, 0.92f, 0.72f};
  t.finalDrive = 3.5f;
  t.dragCoefficient = 1.05f;     // N per (m/s)^2
  t.maxSteerAngle = 34;          // degrees: the longer wheelbase turns a wider circle
  return d;
}

// Low roadster with a chopped top; the engine stands in the open ahead of a
// short cowl, a chrome grille in front of it.
CarDescription HotRod() {
  CarDescription d = Start("4_HotRod", 1.5f, Color(0.62f, 0.1f, 0.08f, 1), 900, 0.31f);  // deep red
  d.bodyProfile = {{2.1f, 0.3f},   {2.15f, 0.46f}, {2.0f, 0.56f},  {0.75f, 0.6f},
                   {-0.2f, 0.68f}, {-1.6f, 0.7f},  {-1.92f, 0.6f}, {-1.95f, 0.3f}};
  d.glassProfile = {{0.0f, 0.69f}, {-0.3f, 1.08f}, {-1.15f, 1.08f}, {-1.45f, 0.7f}};
  FourWheels(d, 0.7f, 1.35f, -1.15f);
  d.seats = {{-0.32f, 0.4f, -0.55f}, {0.32f, 0.4f, -0.55f}};
  d.covers = {SideDoor(d, "Door_FL", DoorType::FL_Door, 0.0f, 0.9f, 0.3f, 0.69f),
              SideDoor(d, "Door_FR", DoorType::FR_Door, 0.0f, 0.9f, 0.3f, 0.69f),
              Hood(d, 0.2f, 0.5f, 0.67f), Trunk(d, -1.5f, 0.38f, 0.72f)};
  d.extras = {Extra({0.9f, 0.42f, 0.1f}, {0, 0.72f, 2.02f}, kChrome),          // grille shell
              Extra({0.05f, 0.06f, 1.6f}, {-0.8f, 0.34f, 0.4f}, kChrome),       // side pipes
              Extra({0.05f, 0.06f, 1.6f}, {0.8f, 0.34f, 0.4f}, kChrome),
              Extra({1.1f, 0.03f, 0.5f}, {0, 0.56f, 1.35f}, kBlack)};           // engine bay floor
  d.enginePosition = {0, 0.78f, 1.3f};
  d.fuelNeckPosition = {0, 0.76f, -1.9f};
  d.fuelTank = 12;
  d.fuelCapacity = 35;
  // Light, low and geared short: clearly the quickest car on the same engine.
  CarTuning& t = d.tuning;
  t.centreOfMassHeight = 0.42f;  // m
  t.brakeTorque = 500;           // N*m per wheel
  t.gearRatios = {1.95f, 1.35f, 1.0f, 0.8f};
  t.finalDrive = 3.6f;
  t.shiftCut = 0.2f;             // s: a quick shifter
  t.dragCoefficient = 0.7f;      // N per (m/s)^2: no roof to speak of, some 160 km/h
  t.maxSteerAngle = 35;          // degrees
  return d;
}

// Tall-glassed saloon with chrome bumpers and four doors.
CarDescription McCar() {
  CarDescription d = Start("5_mc_car", 1.72f, Color(0.86f, 0.84f, 0.76f, 1), 1200, 0.32f);  // cream
  d.trimColor = kChrome;
  d.bodyProfile = {{2.2f, 0.26f},  {2.25f, 0.56f}, {2.15f, 0.8f},   {0.85f, 0.84f},
                   {-1.3f, 0.86f}, {-2.15f, 0.84f}, {-2.25f, 0.56f}, {-2.2f, 0.26f}};
  d.glassProfile = {{0.8f, 0.85f}, {0.35f, 1.42f}, {-0.92f, 1.42f}, {-1.32f, 0.86f}};
  FourWheels(d, 0.72f, 1.35f, -1.3f);
  d = FourSeats(d, 0.46f, -0.05f, -0.85f);
  d.covers = {SideDoor(d, "Door_FL", DoorType::FL_Door, 0.78f, 0.95f, 0.28f, 0.84f),
              SideDoor(d, "Door_FR", DoorType::FR_Door, 0.78f, 0.95f, 0.28f, 0.84f),
              SideDoor(d, "Door_RL", DoorType::RL_Door, -0.2f, 0.9f, 0.28f, 0.84f),
              SideDoor(d, "Door_RR", DoorType::RR_Door, -0.2f, 0.9f, 0.28f, 0.84f),
              Hood(d, 0.85f, 1.3f, 0.86f), Trunk(d, -1.35f, 0.78f, 0.88f)};
  Stripe(d, 0.62f, 2.2f, -2.2f, Color(0.55f, 0.2f, 0.16f, 1));
  d.enginePosition = {0, 0.58f, 1.5f};
  d.fuelNeckPosition = {-0.89f, 0.7f, -1.75f};
  d.fuelTank = 16;
  d.fuelCapacity = 50;
  // The tall cream saloon: heavier, softer, a touch slower than the starter car.
  CarTuning& t = d.tuning;
  t.centreOfMassHeight = 0.54f;  // m
  t.brakeTorque = 670;           // N*m per wheel
  t.gearRatios = {1.85f, 1.25f, 0.92f, 0.72f};
  t.finalDrive = 3.6f;
  t.dragCoefficient = 1.15f;     // N per (m/s)^2
  t.maxSteerAngle = 35;          // degrees
  return d;
}

// Cab up front, open bed behind with a fold-down tailgate.
CarDescription Pickup() {
  CarDescription d = Start("6_Pickup", 1.78f, Color(0.3f, 0.45f, 0.42f, 1), 1500, 0.33f);  // teal
  d.bodyProfile = {{2.3f, 0.32f},  {2.35f, 0.62f}, {2.25f, 0.92f}, {1.0f, 0.98f},
                   {0.4f, 1.0f},   {-0.48f, 1.0f}, {-0.5f, 0.32f}};
  d.glassProfile = {{0.95f, 0.99f}, {0.45f, 1.55f}, {-0.4f, 1.55f}, {-0.45f, 1.0f}};
  FourWheels(d, 0.76f, 1.45f, -1.55f);
  d.seats = {{-0.4f, 0.58f, -0.05f}, {0.4f, 0.58f, -0.05f}};
  d.covers = {SideDoor(d, "Door_FL", DoorType::FL_Door, 0.9f, 1.1f, 0.34f, 0.98f),
              SideDoor(d, "Door_FR", DoorType::FR_Door, 0.9f, 1.1f, 0.34f, 0.98f),
              Hood(d, 1.0f, 1.25f, 1.0f), Tailgate(d.bodyWidth - 0.1f, -2.55f, 0.82f, 0.4f)};
  const Color bed = Color(0.28f, 0.26f, 0.24f, 1);
  float halfW = d.bodyWidth * 0.5f;
  d.extras = {Extra({d.bodyWidth, 0.06f, 2.05f}, {0, 0.8f, -1.52f}, bed),                      // bed floor
              Extra({0.06f, 0.42f, 2.05f}, {-halfW + 0.03f, 1.02f, -1.52f}, d.bodyColor),     // bed sides
              Extra({0.06f, 0.42f, 2.05f}, {halfW - 0.03f, 1.02f, -1.52f}, d.bodyColor),
              Extra({d.bodyWidth - 0.3f, 0.18f, 2.0f}, {0, 0.66f, -1.5f}, kBlack)};            // frame
  for (size_t i = 0; i < 3; ++i) d.extras[i].solid = true;
  d.enginePosition = {0, 0.72f, 1.65f};
  d.fuelNeckPosition = {-0.92f, 0.98f, -2.1f};
  d.fuelTank = 20;
  d.fuelCapacity = 60;
  // A working pickup: heavy, high, short first gear for a load or a dune.
  CarTuning& t = d.tuning;
  t.centreOfMassHeight = 0.65f;  // m
  t.brakeTorque = 910;           // N*m per wheel
  t.gearRatios = {2.1f, 1.4f, 1.0f, 0.78f};
  t.finalDrive = 3.6f;
  t.shiftCut = 0.4f;             // s
  t.dragCoefficient = 1.4f;      // N per (m/s)^2: a brick with a bed
  t.antiRoll = 30;               // 1/s^2 per radian: softer than the saloons
  t.maxSteerAngle = 38;          // degrees: the long wheelbase still turns in under 12 m
  return d;
}

// Tall bonneted truck: butterfly bonnet halves that open and come off as a
// pair, a high cab and a cargo box with a tailgate.
CarDescription Gaz() {
  CarDescription d = Start("7_Gaz", 1.9f, Color(0.33f, 0.38f, 0.24f, 1), 3200, 0.36f);  // army green
  d.suspensionDistance = 0.25f;
  d.bodyProfile = {{2.6f, 0.6f},  {2.65f, 0.92f}, {2.55f, 1.26f}, {1.22f, 1.3f},
                   {1.1f, 1.36f}, {0.2f, 1.4f},   {0.15f, 0.6f}};
  d.glassProfile = {{1.1f, 1.37f}, {1.0f, 2.05f}, {0.25f, 2.05f}, {0.2f, 1.41f}};
  FourWheels(d, 0.82f, 1.95f, -1.9f);
  d.seats = {{-0.42f, 1.0f, 0.6f}, {0.42f, 1.0f, 0.6f}};
  CarCoverDesc hoodL = Hood(d, 1.88f, 1.3f, 1.31f, "Hood_L");
  hoodL.hinge = {0, 1.31f, 1.88f};
  hoodL.panelSize = {d.bodyWidth * 0.5f - 0.08f, 0.04f, 1.3f};
  hoodL.panelOffset = {-(d.bodyWidth * 0.25f - 0.04f), 0, 0};
  hoodL.axis = AnimationAxisDoor::z;
  hoodL.openAngle = -70;
  hoodL.linkWith = "Hood_R";
  hoodL.linkType = LinkType::Main;
  CarCoverDesc hoodR = hoodL;
  hoodR.name = "Hood_R";
  hoodR.panelOffset.x = -hoodL.panelOffset.x;
  hoodR.openAngle = 70;
  hoodR.linkWith = "Hood_L";
  hoodR.linkType = LinkType::Secondary;
  float cargoW = 2.2f, cargoHalf = cargoW * 0.5f;
  d.covers = {SideDoor(d, "Door_FL", DoorType::FL_Door, 1.05f, 0.8f, 0.7f, 1.4f),
              SideDoor(d, "Door_FR", DoorType::FR_Door, 1.05f, 0.8f, 0.7f, 1.4f),
              hoodL, hoodR, Tailgate(cargoW - 0.1f, -3.05f, 1.14f, 0.5f)};
  const Color wood = Color(0.45f, 0.36f, 0.22f, 1);
  d.extras = {Extra({cargoW, 0.08f, 3.05f}, {0, 1.1f, -1.5f}, wood),                          // cargo floor
              Extra({0.06f, 0.55f, 3.05f}, {-cargoHalf + 0.03f, 1.42f, -1.5f}, wood),          // cargo sides
              Extra({0.06f, 0.55f, 3.05f}, {cargoHalf - 0.03f, 1.42f, -1.5f}, wood),
              Extra({cargoW, 0.55f, 0.06f}, {0, 1.42f, 0.0f}, wood),                            // front board
              Extra({1.1f, 0.3f, 5.6f}, {0, 0.45f, -0.2f}, kBlack),                            // chassis frame
              Extra({0.3f, 0.3f, 0.8f}, {-1.02f, 1.0f, 1.95f}, d.bodyColor),                   // front wings
              Extra({0.3f, 0.3f, 0.8f}, {1.02f, 1.0f, 1.95f}, d.bodyColor)};
  // The frame is solid too: a shell without wheels rests level on it, its
  // wheel mounts still above the road so that mounted wheels reach it.
  for (size_t i = 0; i < 5; ++i) d.extras[i].solid = true;
  d.enginePosition = {0, 1.0f, 1.9f};
  d.fuelNeckPosition = {-1.0f, 1.0f, 0.0f};
  d.fuelTank = 30;
  d.fuelCapacity = 90;
  // A 3.2 t army truck: crawler first gear, slow shifts, governed near 95 km/h.
  CarTuning& t = d.tuning;
  t.centreOfMassHeight = 1.05f;  // m: a high cargo bed tips in a hard bend
  t.brakeTorque = 1540;          // N*m per wheel: some 30 m from 60 km/h on plain disks
  t.handbrakeTorque = 3500;      // N*m per wheel
  t.hillHoldTorque = 3500;       // N*m per wheel
  t.gearRatios = {4.4f, 1.6f, 1.2f, 1.0f};
  t.finalDrive = 5.6f;
  t.shiftCut = 1.4f;             // s: double-declutching
  t.dragCoefficient = 2.4f;      // N per (m/s)^2: a flat windscreen and a tarpaulin
  t.tyreGrip = 0.5f;             // hard truck tyres: it slides before it tips at walking-pace lock
  t.maxSteerAngle = 40;          // degrees: some 14 m
  t.highSpeedSteerAngle = 6;     // degrees
  t.antiRoll = 14;               // 1/s^2 per radian: soft leaf springs
  return d;
}

// Big rounded saloon: long bonnet and boot, chrome nose and four doors.
CarDescription Volga() {
  CarDescription d = Start("Volga", 1.8f, Color(0.55f, 0.68f, 0.66f, 1), 1450, 0.33f);  // pale mint
  d.trimColor = kChrome;
  d.bodyProfile = {{2.45f, 0.28f}, {2.52f, 0.55f}, {2.45f, 0.78f},  {2.1f, 0.84f},  {0.95f, 0.86f},
                   {-1.4f, 0.88f}, {-2.3f, 0.84f}, {-2.5f, 0.6f},   {-2.45f, 0.28f}};
  d.glassProfile = {{0.95f, 0.87f}, {0.35f, 1.44f}, {-0.85f, 1.44f}, {-1.45f, 0.88f}};
  FourWheels(d, 0.76f, 1.42f, -1.42f);
  d = FourSeats(d, 0.48f, -0.05f, -0.85f, 0.4f);
  d.covers = {SideDoor(d, "Door_FL", DoorType::FL_Door, 0.88f, 1.0f, 0.3f, 0.86f),
              SideDoor(d, "Door_FR", DoorType::FR_Door, 0.88f, 1.0f, 0.3f, 0.86f),
              SideDoor(d, "Door_RL", DoorType::RL_Door, -0.16f, 0.95f, 0.3f, 0.86f),
              SideDoor(d, "Door_RR", DoorType::RR_Door, -0.16f, 0.95f, 0.3f, 0.86f),
              Hood(d, 0.95f, 1.5f, 0.87f), Trunk(d, -1.45f, 0.9f, 0.9f)};
  d.extras = {Extra({1.2f, 0.22f, 0.06f}, {0, 0.62f, 2.5f}, kChrome)};  // grille
  Stripe(d, 0.6f, 2.5f, -2.5f, kChrome, 0.03f);
  d.enginePosition = {0, 0.6f, 1.65f};
  d.fuelNeckPosition = {0.92f, 0.72f, -1.95f};
  d.fuelTank = 25;
  d.fuelCapacity = 60;
  // The big saloon: heavy and soft, long legs, slow off the line.
  CarTuning& t = d.tuning;
  t.centreOfMassHeight = 0.56f;  // m
  t.brakeTorque = 880;           // N*m per wheel
  t.gearRatios = {2.1f, 1.4f, 1.0f, 0.78f};
  t.finalDrive = 3.6f;
  t.shiftCut = 0.4f;             // s
  t.dragCoefficient = 1.3f;      // N per (m/s)^2
  t.maxSteerAngle = 37;          // degrees
  return d;
}

// Eleven-metre city bus: rear engine under a lid, a folding front door pair
// on the kerb side, the driver's door, a luggage hatch and rows of seats.
CarDescription Ikarus() {
  CarDescription d = Start("Ikarus260", 2.5f, Color(0.85f, 0.52f, 0.14f, 1), 9000, 0.36f);  // Ikarus orange
  d.suspensionDistance = 0.25f;
  d.bodyProfile = {{5.5f, 0.4f}, {5.56f, 1.36f}, {-5.5f, 1.36f}, {-5.52f, 0.4f}};
  d.glassProfile = {{5.5f, 1.37f}, {5.36f, 2.62f}, {-5.34f, 2.62f}, {-5.46f, 1.37f}};
  FourWheels(d, 1.02f, 3.6f, -2.4f);
  for (int row = 0; row < 5; ++row)
    for (float x : {-0.75f, 0.75f}) d.seats.push_back({x, 1.0f, 2.6f - row * 1.4f});
  d.seats.insert(d.seats.begin(), Vec3(-0.8f, 1.0f, 4.6f));  // driver
  float halfW = d.bodyWidth * 0.5f;
  CarCoverDesc front = SideDoor(d, "Door_FR", DoorType::FR_Door, 5.25f, 0.62f, 0.45f, 2.5f);
  front.linkWith = "Door_FR2";
  front.linkType = LinkType::Main;
  front.mass = 25;
  CarCoverDesc rearLeaf = SideDoor(d, "Door_FR2", DoorType::FR_Door, 4.01f, 0.62f, 0.45f, 2.5f);
  rearLeaf.panelOffset.z = 0.31f;  // hinged at its rear edge: the two leaves meet in the middle
  rearLeaf.openAngle = 70;
  rearLeaf.linkWith = "Door_FR";
  rearLeaf.linkType = LinkType::Secondary;
  rearLeaf.seatEntry = false;
  rearLeaf.mass = 25;
  CarCoverDesc engineLid;
  engineLid.name = "Hood";
  engineLid.type = DoorType::Hood;
  engineLid.hinge = {0, 1.3f, -5.55f};
  engineLid.panelSize = {1.9f, 0.8f, 0.05f};
  engineLid.panelOffset = {0, -0.4f, 0};
  engineLid.axis = AnimationAxisDoor::x;
  engineLid.openAngle = 70;
  engineLid.mass = 22;
  CarCoverDesc hatch;
  hatch.name = "Trunk";
  hatch.type = DoorType::Trunk;
  hatch.hinge = {-(halfW + 0.02f), 1.05f, 0.8f};
  hatch.panelSize = {0.05f, 0.55f, 1.4f};
  hatch.panelOffset = {0, -0.28f, 0};
  hatch.axis = AnimationAxisDoor::z;
  hatch.openAngle = -70;
  d.covers = {SideDoor(d, "Door_FL", DoorType::FL_Door, 5.2f, 0.7f, 0.6f, 1.9f), front, rearLeaf, engineLid, hatch};
  // Window pillars, a white roof cap and a belt stripe.
  for (float z = 4.4f; z > -5.3f; z -= 1.3f)
    for (float x : {-halfW + 0.07f, halfW - 0.07f}) d.extras.push_back(Extra({0.06f, 1.24f, 0.12f}, {x, 2.0f, z}, kBlack));
  d.extras.push_back(Extra({d.bodyWidth - 0.1f, 0.12f, 10.7f}, {0, 2.68f, 0}, Color(0.9f, 0.88f, 0.82f, 1)));
  Stripe(d, 1.2f, 5.5f, -5.5f, Color(0.9f, 0.88f, 0.82f, 1), 0.14f);
  d.enginePosition = {0, 0.85f, -4.9f};
  d.fuelNeckPosition = {-(halfW + 0.02f), 0.9f, -3.6f};
  d.fuelTank = 40;
  d.fuelCapacity = 150;
  // Nine tonnes of bus: seven close gears to keep the engine at its best, a
  // long stop and a wide circle.
  CarTuning& t = d.tuning;
  t.centreOfMassHeight = 1.2f;   // m
  t.brakeTorque = 4350;          // N*m per wheel: some 30 m from 60 km/h on plain disks
  t.handbrakeTorque = 6000;      // N*m per wheel
  t.hillHoldTorque = 6000;       // N*m per wheel
  t.gearRatios = {9.0f, 6.0f, 4.2f, 3.0f, 2.2f, 1.6f, 1.2f};
  t.finalDrive = 7.0f;
  t.shiftUpRpm = 5600;
  t.shiftCut = 0.3f;             // s
  t.dragCoefficient = 1.0f;      // N per (m/s)^2
  t.rollingResistance = 0.009f;  // share of the weight: hard, high-pressure tyres
  t.tyreGrip = 0.48f;            // hard, narrow tyres under nine tonnes
  t.maxSteerAngle = 38;          // degrees: a circle of some 21 m
  t.highSpeedSteerAngle = 5;     // degrees
  t.antiRoll = 14;               // 1/s^2 per radian
  return d;
}

}  // namespace

CarDescription JCarDescription() { return JCar(); }

std::vector<CarDescription> AllCarDescriptions() {
  return {JCar(), KCar(), Mc2Car(), HotRod(), McCar(), Pickup(), Gaz(), Volga(), Ikarus()};
}

}  // namespace content
