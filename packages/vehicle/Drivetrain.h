#pragma once
#include <vector>

#include "engine/scene/Fields.h"

namespace wr {

// Engine and automatic gearbox, without any physics: the controller feeds
// it pedal, wheel speed and road speed each fixed step and applies the
// resulting wheel torque and brake to the wheel colliders.
struct DrivetrainTuning {
  float idleRpm = 800;
  float redlineRpm = 6000;
  float peakTorqueRpm = 3800;
  float shiftUpRpm = 5200;
  float shiftDownRpm = 2000;
  float shiftDelay = 0.35f;  // seconds between automatic shifts
  // Seconds the clutch is open at each automatic shift: no drive meanwhile.
  float shiftCut = 0;
  // Forward gear ratios, first gear first; reverse and final drive apply on top.
  std::vector<float> gearRatios{3.4f, 2.1f, 1.45f, 1.1f, 0.87f};
  float reverseRatio = 3.2f;
  float finalDrive = 3.9f;
  float efficiency = 0.85f;
  // A bigger engine is a real gain without turning the car into a rocket:
  // the drive torque is baseTorque * (engine torque / baseTorque)^torqueResponse
  // (1 = the engine's full torque reaches the gearbox).
  float baseTorque = 160;  // N*m, the engine the gearing is laid out for
  float torqueResponse = 1;
  // A bigger engine also revs higher: peak-torque, shift and redline speeds
  // are stretched by (engine torque / baseTorque)^revResponse (0 = fixed).
  float revResponse = 0;
  // Below this road speed (m/s) the car counts as stopped for the reverse rule.
  float standstillSpeed = 0.4f;
  // How long the brake has to be held at a standstill before reverse engages (seconds).
  float reverseDelay = 0.25f;
  // Engine speed follows its target with this time constant (seconds).
  float rpmResponse = 0.15f;

  static void DescribeFields(FieldList<DrivetrainTuning>& f) {
    f.Add("idleRpm", &DrivetrainTuning::idleRpm)
        .Add("redlineRpm", &DrivetrainTuning::redlineRpm)
        .Add("peakTorqueRpm", &DrivetrainTuning::peakTorqueRpm)
        .Add("shiftUpRpm", &DrivetrainTuning::shiftUpRpm)
        .Add("shiftDownRpm", &DrivetrainTuning::shiftDownRpm)
        .Add("shiftDelay", &DrivetrainTuning::shiftDelay)
        .Add("shiftCut", &DrivetrainTuning::shiftCut)
        .Add("gearRatios", &DrivetrainTuning::gearRatios)
        .Add("reverseRatio", &DrivetrainTuning::reverseRatio)
        .Add("finalDrive", &DrivetrainTuning::finalDrive)
        .Add("efficiency", &DrivetrainTuning::efficiency)
        .Add("baseTorque", &DrivetrainTuning::baseTorque)
        .Add("torqueResponse", &DrivetrainTuning::torqueResponse)
        .Add("revResponse", &DrivetrainTuning::revResponse)
        .Add("standstillSpeed", &DrivetrainTuning::standstillSpeed)
        .Add("reverseDelay", &DrivetrainTuning::reverseDelay)
        .Add("rpmResponse", &DrivetrainTuning::rpmResponse);
  }
};

struct DrivetrainInput {
  float pedal = 0;          // -1 full brake / reverse .. +1 full throttle
  float forwardSpeed = 0;   // m/s along the car's forward axis, negative rolling back
  float drivenWheelRpm = 0; // mean signed rpm of the grounded driven wheels
  bool engineRunning = false;
  float maxEngineTorque = 0;  // N*m at the crank
  float dt = 0.02f;
};

struct DrivetrainOutput {
  float wheelTorque = 0;  // N*m summed over the driven wheels, signed (+ forward)
  float brake = 0;        // 0..1 of the service brake
  float throttle = 0;     // 0..1 of the accelerator actually applied to the engine
};

class Drivetrain {
 public:
  // Gear: -1 reverse, 1.. forward.
  int Gear() const { return gear_; }
  float Rpm() const { return rpm_; }
  DrivetrainOutput Step(const DrivetrainTuning& tuning, const DrivetrainInput& in);
  // Back to first gear with the engine at rest (after a teleport or an engine stop).
  void Reset();
  // Share of peak torque the engine makes at an engine speed (0 past the redline).
  static float TorqueCurve(const DrivetrainTuning& tuning, float rpm);
  // Peak crank torque (N*m) the gearbox gets from an engine of this bench torque.
  static float DriveTorque(const DrivetrainTuning& tuning, float engineTorque);
  // The tuning with its engine-speed band stretched for an engine of this bench torque.
  static DrivetrainTuning ForEngine(const DrivetrainTuning& tuning, float engineTorque);

 private:
  float Ratio(const DrivetrainTuning& tuning) const;
  void AutoShift(const DrivetrainTuning& tuning, float dt);
  int gear_ = 1;
  float rpm_ = 0;
  float shiftTimer_ = 0;
  float cutTimer_ = 0;
  float standstillBrakeTime_ = 0;
  float lastWheelRpm_ = 0;
};

}  // namespace wr
