#pragma once
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "packages/vehicle/Drivetrain.h"

namespace wr {


// The per-car driving model. Sits on the car's Rigidbody; every enabled
// WheelCollider below it whose nearest body is this one is a wheel of the
// car. Wheels in front of the body's origin (local +Z) steer; driveFront /
// driveRear pick the driven axles.
//
// While canControl is set, GetAxis("Vertical") is the pedal (> 0 gas, < 0
// brake, and held at a standstill it engages reverse) and
// GetAxis("Horizontal") the steering. While nobody drives the handbrake holds
// the car. Seated with the engine running and no pedal, the brakes hold the
// car at a standstill (hill hold). Fuel burns while the engine runs; an empty
// tank stops it. Without engine torque or without wheels the car produces no
// drive.
class VehicleController : public Component {
  WR_COMPONENT(VehicleController)
 public:
  bool canControl = false;
  float fuelTank = 40;        // litres
  float fuelCapacity = 50;    // litres
  float maxEngineTorque = 0;  // N*m at the crank; 0 = no engine fitted
  float fuelConsumption = 12; // litres per hour at full throttle
  bool engineRunning = false;
  float engineRpm = 0;
  float speed = 0;  // km/h, written by the controller every fixed step

  // Last pedal and steering the controller used, -1..1.
  float throttleInput = 0;
  float steerInput = 0;

  // --- Tuning (per car template)
  bool driveFront = false;
  bool driveRear = true;
  float maxBrakeTorque = 1500;   // N*m per wheel at full brake
  float handbrakeTorque = 2500;  // N*m per wheel while nobody drives
  float rollingBrakeTorque = 40; // N*m per wheel with no pedal: engine braking while coasting
  float hillHoldTorque = 2500;   // N*m per wheel holding a seated car at a standstill with no pedal
  float maxSteerAngle = 35;      // degrees at walking pace
  float highSpeedSteerAngle = 9; // degrees at steerFalloffSpeed and above
  float steerFalloffSpeed = 110; // km/h
  float steerSpeed = 160;        // degrees per second the wheels turn
  float maxReverseSpeed = 25;    // km/h; reverse drive fades out below it and the brakes hold it
  float idleFuelShare = 0.12f;   // share of the full-throttle burn the idle costs
  float dragCoefficient = 0.9f;  // N per (m/s)^2 of air drag
  // Rolling resistance as a share of the car's weight, always against the motion.
  float rollingResistance = 0;
  // Multiplies the grip the fitted disk gives each wheel: this car's tyres and weight balance.
  float tyreGrip = 1;
  // Metres: the wheel the gearing and the brakes are laid out for. Drive
  // torque and the engine speed are scaled so that any fitted disk pulls like
  // this one: a bigger disk brings grip, not a taller gear. The brakes pull in
  // proportion to the fitted radius (a bigger rim, a bigger brake). 0 = as fitted.
  float designWheelRadius = 0;
  // Metres above the ground. The physics body turns about the road contact, so
  // the load transfer of cornering, braking and pulling away is added here:
  // the tyres' forces roll and pitch the body about this height. 0 = none.
  float centreOfMassHeight = 0;
  // Righting rate about the forward axis per radian of roll against the ground (1/s^2);
  // stands in for anti-roll bars and a low centre of mass.
  float antiRoll = 14;
  float rollDamping = 4;        // 1/s, damps the roll rate while grounded
  float downforce = 1.5f;       // N per (m/s)^2, keeps fast cars planted
  float autoUnflipSeconds = 4;  // stuck on the roof this long while driven: unflip; 0 = never
  DrivetrainTuning drivetrain;

  Event<> engineStarted;
  Event<> engineStopped;

  // Engine key: stops a running engine, else tries to start it.
  void StartOrStopEngine();
  // Starts only with an engine fitted (torque > 0) and fuel in the tank.
  void StartEngine();
  void StopEngine();
  // Puts the car back on its wheels above where it lies, keeping its heading.
  void Unflip();
  // True when the car lies on its side or roof.
  bool IsFlipped() const;

  Rigidbody* Body() const;
  // Every wheel collider of this car, inactive ones included (fresh scan).
  std::vector<WheelCollider*> Wheels();
  // Re-reads the wheels now; also happens by itself when wheels come or go.
  void RefreshWheels();
  int Gear() const { return drive_.Gear(); }
  // Signed road speed along the car's forward axis, m/s.
  float ForwardSpeed() const { return forwardSpeed_; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate() override;

  static void DescribeFields(FieldList<VehicleController>& f) {
    f.Add("canControl", &VehicleController::canControl)
        .Add("fuelTank", &VehicleController::fuelTank)
        .Add("fuelCapacity", &VehicleController::fuelCapacity)
        .Add("maxEngineTorque", &VehicleController::maxEngineTorque)
        .Add("fuelConsumption", &VehicleController::fuelConsumption)
        .Add("engineRunning", &VehicleController::engineRunning)
        .Add("engineRpm", &VehicleController::engineRpm)
        .Add("speed", &VehicleController::speed)
        .Add("throttleInput", &VehicleController::throttleInput)
        .Add("steerInput", &VehicleController::steerInput)
        .Add("driveFront", &VehicleController::driveFront)
        .Add("driveRear", &VehicleController::driveRear)
        .Add("maxBrakeTorque", &VehicleController::maxBrakeTorque)
        .Add("handbrakeTorque", &VehicleController::handbrakeTorque)
        .Add("rollingBrakeTorque", &VehicleController::rollingBrakeTorque)
        .Add("hillHoldTorque", &VehicleController::hillHoldTorque)
        .Add("maxSteerAngle", &VehicleController::maxSteerAngle)
        .Add("highSpeedSteerAngle", &VehicleController::highSpeedSteerAngle)
        .Add("steerFalloffSpeed", &VehicleController::steerFalloffSpeed)
        .Add("steerSpeed", &VehicleController::steerSpeed)
        .Add("maxReverseSpeed", &VehicleController::maxReverseSpeed)
        .Add("idleFuelShare", &VehicleController::idleFuelShare)
        .Add("dragCoefficient", &VehicleController::dragCoefficient)
        .Add("rollingResistance", &VehicleController::rollingResistance)
        .Add("tyreGrip", &VehicleController::tyreGrip)
        .Add("designWheelRadius", &VehicleController::designWheelRadius)
        .Add("centreOfMassHeight", &VehicleController::centreOfMassHeight)
        .Add("antiRoll", &VehicleController::antiRoll)
        .Add("rollDamping", &VehicleController::rollDamping)
        .Add("downforce", &VehicleController::downforce)
        .Add("autoUnflipSeconds", &VehicleController::autoUnflipSeconds)
        .Add("drivetrain", &VehicleController::drivetrain);
  }

 private:
  struct WheelSlot {
    Handle<WheelCollider> wheel;
    bool front = false;
    // The grip the fitted disk gave the collider, and the value this
    // controller last wrote over it (a different value means a new disk).
    float diskGrip = -1;
    float writtenGrip = -1;
    // The wheel as the last full update left it and found it on the road:
    // while all of it holds, a parked car's update would repeat itself.
    struct Seen {
      float motor = 0, brake = 0, steer = 0, friction = 0, rpm = 0;
      bool grounded = false, active = false;
      Vec3 normal{0};
      bool operator==(const Seen&) const = default;
    } seen{};
  };
  static WheelSlot::Seen See(const WheelCollider& wc);
  bool StillParked() const;
  void ApplyGrip(WheelSlot& slot, WheelCollider& wc);
  // Fitted radius over the design radius (1 without a design radius).
  float RadiusScale(const WheelCollider& wc) const;
  void MeasureShell();
  void ApplyLoadTransfer(Rigidbody& body, float dt);
  void HoldStill(Rigidbody& body, float holdTorque);
  void ScanWheels();
  bool WheelsChanged();
  void SyncEngineFlag();
  void ApplyStability(Rigidbody& body, float dt);
  void UpdateAutoUnflip(float dt);

  Drivetrain drive_;
  std::vector<WheelSlot> wheels_;
  int scanCountdown_ = 0;
  bool reportedRunning_ = false;
  // The last full update found the car asleep, idle and left alone.
  bool parked_ = false;
  float steerAngle_ = 0;
  float forwardSpeed_ = 0;
  float flippedTime_ = 0;
  // Fuel burned but not yet taken from the tank, litres. Single steps burn
  // far less than the float tank level can resolve at a full tank.
  double pendingBurn_ = 0;
  // Squared radii of gyration about the roll and pitch axes (m^2), from the
  // shell's colliders; 0 until measured.
  float rollGyration2_ = 0;
  float pitchGyration2_ = 0;
  float lastForwardSpeed_ = 0;
  float longitudinalAccel_ = 0;  // m/s^2, smoothed
};

}  // namespace wr
