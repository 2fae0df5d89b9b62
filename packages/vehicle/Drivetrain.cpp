/*
 * Turns pedal position, road speed and wheel speed into wheel torque, brake and throttle, one
 * fixed step at a time. Step first settles the gear direction from pedal and speed, then moves the
 * engine speed towards its target, lets the automatic shift forward gears, and last works out
 * torque with the gear that results. Gear, engine speed and timers carry over between steps, so
 * each car needs its own instance. The static helpers hold no state and depend on the tuning
 * alone.
 */
#include "packages/vehicle/Drivetrain.h"

#include <algorithm>
#include <cmath>

namespace wr {

namespace {
constexpr float kPedalDeadZone = 0.05f;
// While the clutch slips at pull-away the engine may rev this far above idle at full throttle.
constexpr float kLaunchRpmRise = 1700.0f;
}  // namespace

// Rises linearly from 0.65 to 1 at the peak, then falls off with the square of the distance past
// it. With the default tuning 1900 rpm gives 0.65 + 0.35 * 0.5 = 0.825, and 5000 rpm gives about
// 0.90.
float Drivetrain::TorqueCurve(const DrivetrainTuning& t, float rpm) {
  if (rpm <= 0 || rpm >= t.redlineRpm) return 0.0f;
  float peak = std::clamp(t.peakTorqueRpm, 1.0f, t.redlineRpm);
  float share;
  if (rpm <= peak) {
    share = 0.65f + 0.35f * (rpm / peak);
  } else {
    float past = (rpm - peak) / std::max(t.redlineRpm - peak, 1.0f);
    share = 1.0f - 0.35f * past * past;
  }
  // The limiter fades the torque out over the last 5% below the redline.
  float fadeStart = 0.95f * t.redlineRpm;
  // At 5850 of 6000 rpm, halfway through the fade, this halves the share from about 0.70 to 0.35.
  if (rpm > fadeStart) share *= (t.redlineRpm - rpm) / (t.redlineRpm - fadeStart);
  return std::max(share, 0.0f);
}

float Drivetrain::DriveTorque(const DrivetrainTuning& t, float engineTorque) {
  if (engineTorque <= 0) return 0.0f;
  if (t.baseTorque <= 0 || t.torqueResponse == 1.0f) return engineTorque;
  // With baseTorque 160 and a response of 0.5, a 320 N*m engine delivers 160 * sqrt(2), about 226
  // N*m.
  return t.baseTorque * std::pow(engineTorque / t.baseTorque, std::max(t.torqueResponse, 0.0f));
}

// Idle speed is left alone. With revResponse 0.25, an engine of twice baseTorque gets a factor of
// about 1.19, moving a 6000 redline to about 7135.
DrivetrainTuning Drivetrain::ForEngine(const DrivetrainTuning& t, float engineTorque) {
  DrivetrainTuning out = t;
  if (t.revResponse == 0 || t.baseTorque <= 0 || engineTorque <= 0) return out;
  float stretch = std::pow(engineTorque / t.baseTorque, t.revResponse);
  out.peakTorqueRpm *= stretch;
  out.shiftUpRpm *= stretch;
  out.shiftDownRpm *= stretch;
  out.redlineRpm *= stretch;
  return out;
}

float Drivetrain::Ratio(const DrivetrainTuning& t) const {
  float gearRatio = 1.0f;
  if (gear_ < 0) {
    gearRatio = t.reverseRatio;
  } else if (!t.gearRatios.empty()) {
    // gear_ is never 0, so the subtraction can't wrap. The clamp covers a tuning with fewer gears
    // than the one engaged.
    gearRatio = t.gearRatios[std::clamp<size_t>(static_cast<size_t>(gear_ - 1), 0, t.gearRatios.size() - 1)];
  }
  return std::max(gearRatio, 0.0f) * std::max(t.finalDrive, 0.0f);
}

void Drivetrain::Reset() {
  gear_ = 1;
  rpm_ = 0;
  shiftTimer_ = 0;
  cutTimer_ = 0;
  standstillBrakeTime_ = 0;
}

// For example, 400 wheel rpm in first gives 400 * 3.4 * 3.9 = 5304, above 5200, so second engages
// and the engine speed to follow becomes 3276.
void Drivetrain::AutoShift(const DrivetrainTuning& t, float dt) {
  shiftTimer_ = std::max(shiftTimer_ - dt, 0.0f);
  int gears = static_cast<int>(t.gearRatios.size());
  if (gear_ < 1 || shiftTimer_ > 0 || gears == 0) return;
  gear_ = std::min(gear_, gears);
  // Decide on the speed the wheels impose, not on the slipping launch revs.
  float coupled = std::fabs(lastWheelRpm_) * Ratio(t);
  if (coupled > t.shiftUpRpm && gear_ < gears) {
    ++gear_;
    shiftTimer_ = t.shiftDelay;
    cutTimer_ = t.shiftCut;
  } else if (gear_ > 1) {
    // Engine speed the next lower gear would give at the same wheel speed. In third at 350 wheel
    // rpm, coupled is about 1979 and lower about 2867, under 4680, so it drops to second.
    float lower = coupled / Ratio(t) * t.gearRatios[gear_ - 2] * t.finalDrive;
    // Only drop a gear when the lower one would not throw the engine straight back over the shift point.
    if (coupled < t.shiftDownRpm && lower < t.shiftUpRpm * 0.9f) {
      --gear_;
      shiftTimer_ = t.shiftDelay;
      cutTimer_ = t.shiftCut;
    }
  }
}

DrivetrainOutput Drivetrain::Step(const DrivetrainTuning& tuning, const DrivetrainInput& in) {
  DrivetrainTuning stretched;
  // Points at the caller's tuning unless stretching is on, which saves copying the gear list each
  // step.
  const DrivetrainTuning* band = &tuning;
  if (tuning.revResponse != 0) {
    stretched = ForEngine(tuning, in.maxEngineTorque);
    band = &stretched;
  }
  const DrivetrainTuning& t = *band;
  DrivetrainOutput out;
  float pedal = std::clamp(in.pedal, -1.0f, 1.0f);
  bool gas = pedal > kPedalDeadZone;
  bool brakePedal = pedal < -kPedalDeadZone;
  bool canDrive = in.engineRunning && in.maxEngineTorque > 0;
  float v = in.forwardSpeed;
  lastWheelRpm_ = in.drivenWheelRpm;

  if (gear_ < 0) {
    standstillBrakeTime_ = 0;
    // Reverse stays engaged with the pedal released; only gas at or near standstill leaves it.
    if (gas) {
      // Gas while rolling backwards brakes first, then first gear takes over.
      if (v < -t.standstillSpeed) out.brake = pedal;
      else gear_ = 1;
      if (gear_ > 0) out.throttle = pedal;
    } else if (brakePedal) {
      out.throttle = -pedal;
    }
  } else {
    if (brakePedal) {
      out.brake = -pedal;
      if (v > t.standstillSpeed) {
        standstillBrakeTime_ = 0;
      } else if (canDrive) {
        // The brake must stay pressed for the whole delay: at 0.02 s steps, 0.25 s takes 13 steps.
        // Releasing it or moving forward again restarts the count.
        standstillBrakeTime_ += in.dt;
        if (standstillBrakeTime_ >= t.reverseDelay) {
          gear_ = -1;
          shiftTimer_ = 0;
          out.brake = 0;
          out.throttle = -pedal;
        }
      }
    } else {
      standstillBrakeTime_ = 0;
      if (gas) out.throttle = pedal;
    }
  }

  if (!in.engineRunning) {
    out.throttle = 0;
    // Revs die away with a 0.3 s time constant and snap to zero below 1 rpm. The early return
    // keeps the brake set above but skips shifting.
    float fall = 1.0f - std::exp(-in.dt / 0.3f);
    rpm_ += (0.0f - rpm_) * fall;
    if (rpm_ < 1.0f) rpm_ = 0;
    return out;
  }

  float ratio = Ratio(t);
  float coupled = std::fabs(in.drivenWheelRpm) * ratio;
  // Half throttle from rest aims for 800 + 850 = 1650 rpm, so the engine has torque before the
  // wheels turn. Once the wheels demand more, they set the target.
  float slip = t.idleRpm + out.throttle * kLaunchRpmRise;
  float target = std::min(std::max(coupled, slip), t.redlineRpm);
  float follow = t.rpmResponse > 0 ? 1.0f - std::exp(-in.dt / t.rpmResponse) : 1.0f;
  if (rpm_ < t.idleRpm * 0.5f) rpm_ = t.idleRpm;  // freshly started
  rpm_ += (target - rpm_) * follow;
  if (gear_ > 0) AutoShift(t, in.dt);
  cutTimer_ = std::max(cutTimer_ - in.dt, 0.0f);

  if (canDrive && out.throttle > 0 && cutTimer_ <= 0) {
    float crank = DriveTorque(t, in.maxEngineTorque) * TorqueCurve(t, rpm_) * out.throttle;
    // Ratio is taken afresh because AutoShift may have changed gear since ratio was computed. 100
    // N*m at the crank in first gives 100 * 13.26 * 0.85, about 1127 N*m.
    out.wheelTorque = crank * Ratio(t) * std::clamp(t.efficiency, 0.0f, 1.0f) * (gear_ < 0 ? -1.0f : 1.0f);
  }
  return out;
}

}  // namespace wr
