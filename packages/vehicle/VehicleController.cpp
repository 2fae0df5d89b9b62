#include "packages/vehicle/VehicleController.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/Engine.h"

namespace wr {

namespace {
constexpr float kMsToKmh = 3.6f;
// Wheels are re-read this often (fixed steps) even when none disappeared, to notice added ones.
constexpr int kWheelRescanSteps = 25;
constexpr float kFlippedUpY = 0.3f;
// Reverse drive fades to nothing over this many km/h below maxReverseSpeed;
// past it the brakes come in over the same span.
constexpr float kReverseFadeKmh = 3.0f;
// Below this road speed (m/s) a seated car with no pedal counts as standing and the hill hold grips.
constexpr float kHillHoldSpeed = 0.8f;
// Below this sliding speed (m/s) held wheels grip like static friction.
constexpr float kHoldSpeed = 0.3f;
// Burned fuel leaves the tank in portions of at least this many litres.
constexpr double kFuelPortion = 1e-3;
constexpr float kGravity = 9.81f;
// Time constant (s) of the smoothing of the measured longitudinal acceleration.
constexpr float kAccelSmoothing = 0.1f;

Input* CurrentInput() {
  Engine* e = Engine::CurrentOrNull();
  return e ? e->Service<Input>() : nullptr;
}
}  // namespace

Rigidbody* VehicleController::Body() const { return GetComponent<Rigidbody>(); }

std::vector<WheelCollider*> VehicleController::Wheels() {
  ScanWheels();
  std::vector<WheelCollider*> out;
  out.reserve(wheels_.size());
  for (auto& w : wheels_)
    if (WheelCollider* wc = w.wheel.Get()) out.push_back(wc);
  return out;
}

void VehicleController::RefreshWheels() { ScanWheels(); }

void VehicleController::ScanWheels() {
  scanCountdown_ = kWheelRescanSteps;
  parked_ = false;
  Rigidbody* body = Body();
  std::vector<WheelSlot> found;
  if (body) {
    for (WheelCollider* wc : gameObject().GetComponentsInChildren<WheelCollider>(true)) {
      // A wheel under a body of its own (a trailer, a loose part) is not ours.
      if (wc->Owner()->GetComponentInParent<Rigidbody>(true) != body) continue;
      Vec3 local = transform().InverseTransformPoint(wc->transform().Position());
      WheelSlot slot{Handle<WheelCollider>(wc), local.z > 0};
      for (const WheelSlot& old : wheels_)
        if (old.wheel.Get() == wc) {
          slot.diskGrip = old.diskGrip;
          slot.writtenGrip = old.writtenGrip;
        }
      found.push_back(slot);
    }
  }
  // Wheels that left the car must not keep the torque we gave them.
  for (auto& old : wheels_) {
    WheelCollider* wc = old.wheel.Get();
    if (!wc) continue;
    bool kept = std::any_of(found.begin(), found.end(), [&](const WheelSlot& s) { return s.wheel.Get() == wc; });
    if (!kept) {
      wc->motorTorque = 0;
      wc->brakeTorque = 0;
      wc->steerAngle = 0;
      if (old.diskGrip >= 0 && wc->friction == old.writtenGrip) wc->friction = old.diskGrip;
    }
  }
  wheels_ = std::move(found);
}

bool VehicleController::WheelsChanged() {
  if (--scanCountdown_ <= 0) return true;
  for (auto& w : wheels_)
    if (!w.wheel.Get()) return true;
  return false;
}

void VehicleController::Awake() { reportedRunning_ = engineRunning; }

void VehicleController::OnEnable() {
  ScanWheels();
  reportedRunning_ = engineRunning;
}

void VehicleController::OnDisable() {
  for (auto& w : wheels_)
    if (WheelCollider* wc = w.wheel.Get()) {
      wc->motorTorque = 0;
      wc->steerAngle = 0;
      wc->brakeTorque = 0;
      // The collider goes back to the disk's own grip.
      if (w.diskGrip >= 0 && wc->friction == w.writtenGrip) wc->friction = w.diskGrip;
      w.diskGrip = w.writtenGrip = -1;
    }
  steerAngle_ = 0;
}

void VehicleController::StartOrStopEngine() {
  if (engineRunning) StopEngine();
  else StartEngine();
}

void VehicleController::StartEngine() {
  if (engineRunning) return;
  if (maxEngineTorque <= 0 || fuelTank <= 0) return;  // no engine fitted, or nothing to burn
  engineRunning = true;
  reportedRunning_ = true;
  drive_.Reset();
  engineStarted.Invoke();
}

void VehicleController::StopEngine() {
  if (!engineRunning && !reportedRunning_) return;
  engineRunning = false;
  reportedRunning_ = false;
  engineStopped.Invoke();
}

void VehicleController::SyncEngineFlag() {
  // Save games and part mounting write the flag directly; report those changes like the key does.
  if (engineRunning == reportedRunning_) return;
  reportedRunning_ = engineRunning;
  if (engineRunning) {
    drive_.Reset();
    engineStarted.Invoke();
  } else {
    engineStopped.Invoke();
  }
}

bool VehicleController::IsFlipped() const { return transform().Up().y < kFlippedUpY; }

void VehicleController::Unflip() {
  Rigidbody* body = Body();
  Vec3 pos = transform().Position() + Vec3(0, 1.5f, 0);
  Vec3 fwd = transform().Forward();
  fwd.y = 0;
  if (glm::length(fwd) < 1e-3f) {
    fwd = transform().Up();  // nose straight down or up: the roof still points along the road
    fwd.y = 0;
  }
  if (glm::length(fwd) < 1e-3f) fwd = Vec3(0, 0, 1);
  Quat rot = LookRotation(glm::normalize(fwd), Vec3(0, 1, 0));
  flippedTime_ = 0;
  steerAngle_ = 0;
  if (body) {
    body->SetPose(pos, rot);
    body->SetVelocity(Vec3(0));
    body->SetAngularVelocity(Vec3(0));
  } else {
    transform().SetPositionAndRotation(pos, rot);
  }
}

void VehicleController::ApplyStability(Rigidbody& body, float dt) {
  Vec3 normal(0);
  int grounded = 0;
  for (auto& w : wheels_) {
    WheelCollider* wc = w.wheel.Get();
    if (wc && wc->IsActiveAndEnabled() && wc->IsGrounded()) {
      normal += wc->ContactNormal();
      ++grounded;
    }
  }
  if (grounded < 2) return;  // airborne or on the shell: let it tumble
  Vec3 fwd = transform().Forward();
  Vec3 up = transform().Up();
  Vec3 ground = normal - fwd * glm::dot(normal, fwd);
  if (glm::length(ground) < 1e-4f) return;
  ground = glm::normalize(ground);
  // Signed roll (radians) about the forward axis from the chassis up to the road's up.
  float roll = std::atan2(glm::dot(glm::cross(up, ground), fwd), glm::dot(up, ground));
  Vec3 w = body.AngularVelocity();
  float rollRate = glm::dot(w, fwd);
  float change = (antiRoll * roll - rollDamping * rollRate) * dt;
  body.SetAngularVelocity(w + fwd * change);
  Vec3 v = body.Velocity();
  body.AddForce(-up * (downforce * glm::dot(v, v)));
  ApplyLoadTransfer(body, dt);
}

void VehicleController::ApplyGrip(WheelSlot& slot, WheelCollider& wc) {
  // Anything but our own last value is a new disk's grip (mounting writes it).
  if (slot.diskGrip < 0 || wc.friction != slot.writtenGrip) slot.diskGrip = wc.friction;
  slot.writtenGrip = slot.diskGrip * std::max(tyreGrip, 0.0f);
  wc.friction = slot.writtenGrip;
}

float VehicleController::RadiusScale(const WheelCollider& wc) const {
  if (designWheelRadius <= 0) return 1.0f;
  return std::max(wc.EffectiveRadius(), 0.05f) / designWheelRadius;
}

void VehicleController::MeasureShell() {
  Rigidbody* body = Body();
  if (!body) return;
  // The shell's extent in the car's own axes, from its solid colliders.
  Vec3 lo(1e9f), hi(-1e9f);
  for (Collider* c : gameObject().GetComponentsInChildren<Collider>(false)) {
    if (c->IsTrigger() || !c->Enabled() || c->Owner()->GetComponentInParent<Rigidbody>(true) != body) continue;
    Bounds b = c->WorldBounds();
    for (int i = 0; i < 8; ++i) {
      Vec3 corner(i & 1 ? b.max.x : b.min.x, i & 2 ? b.max.y : b.min.y, i & 4 ? b.max.z : b.min.z);
      Vec3 local = transform().InverseTransformDirection(corner - transform().Position());
      lo = glm::min(lo, local);
      hi = glm::max(hi, local);
    }
  }
  if (hi.x < lo.x) return;
  Vec3 size = hi - lo;
  rollGyration2_ = (size.x * size.x + size.y * size.y) / 12.0f;
  pitchGyration2_ = (size.z * size.z + size.y * size.y) / 12.0f;
}

void VehicleController::ApplyLoadTransfer(Rigidbody& body, float dt) {
  if (centreOfMassHeight <= 0) return;
  if (rollGyration2_ <= 0) MeasureShell();
  if (rollGyration2_ <= 0 || pitchGyration2_ <= 0) return;
  Vec3 fwd = transform().Forward();
  Vec3 right = transform().Right();
  Vec3 w = body.AngularVelocity();
  // The tyres push the car round a bend (w x v) and along the road; those
  // forces act at the road, centreOfMassHeight below the mass, and so turn
  // the body by -h * (up x a) / k^2 per second: out of a bend, nose up when
  // pulling away, nose down under braking.
  float lateral = glm::dot(glm::cross(w, body.Velocity()), right);
  float h = centreOfMassHeight;
  float rollChange = h * lateral / rollGyration2_;
  float pitchChange = -h * longitudinalAccel_ / pitchGyration2_;
  body.SetAngularVelocity(w + (fwd * rollChange + right * pitchChange) * dt);
}

void VehicleController::HoldStill(Rigidbody& body, float holdTorque) {
  // The wheel brakes alone let a car creep down a slope (the tyre contacts
  // slip a little every step), so held wheels act like static friction:
  // they cancel the pull of gravity along the road and what is left of the
  // motion, up to what the brakes could hold.
  Vec3 normal(0);
  float radius = 0;
  int grounded = 0;
  for (auto& w : wheels_) {
    WheelCollider* wc = w.wheel.Get();
    if (!wc || !wc->IsActiveAndEnabled() || !wc->IsGrounded()) continue;
    normal += wc->ContactNormal();
    radius += wc->EffectiveRadius();
    ++grounded;
  }
  if (grounded < 3) return;
  normal = glm::normalize(normal);
  radius /= static_cast<float>(grounded);
  Vec3 v = body.Velocity();
  Vec3 slide = v - normal * glm::dot(v, normal);
  if (glm::length(slide) > kHoldSpeed) return;  // rolling: the brakes do the work
  float dt = Time::FixedDeltaTime();
  Vec3 gravity(0, -kGravity, 0);
  Vec3 downhill = gravity - normal * glm::dot(gravity, normal);
  Vec3 force = -body.Mass() * (downhill + (dt > 0 ? slide / std::max(dt * 4, 1e-3f) : Vec3(0)));
  float limit = holdTorque * static_cast<float>(grounded) / std::max(radius, 0.05f);
  float size = glm::length(force);
  if (size > limit) force *= limit / size;
  body.AddForce(force);
}

void VehicleController::UpdateAutoUnflip(float dt) {
  if (autoUnflipSeconds <= 0 || !canControl || !IsFlipped() || speed > 3.0f) {
    flippedTime_ = 0;
    return;
  }
  flippedTime_ += dt;
  if (flippedTime_ >= autoUnflipSeconds) Unflip();
}

void VehicleController::FixedUpdate() {
  Rigidbody* body = Body();
  if (!body) return;
  float dt = Time::FixedDeltaTime();
  if (WheelsChanged()) ScanWheels();
  SyncEngineFlag();

  Vec3 vel = body->Velocity();
  forwardSpeed_ = glm::dot(vel, transform().Forward());
  speed = glm::length(vel) * kMsToKmh;
  if (dt > 0) {
    float accel = (forwardSpeed_ - lastForwardSpeed_) / dt;
    longitudinalAccel_ += (accel - longitudinalAccel_) * (1.0f - std::exp(-dt / kAccelSmoothing));
  }
  lastForwardSpeed_ = forwardSpeed_;

  throttleInput = 0;
  steerInput = 0;
  // A parked car asleep in the world, with its wheels as the last update left
  // them: that update found nothing it did could wake it (its holding and
  // levelling pushes fall under the body's wake threshold), so it would do
  // the same again. The readings above go on; the rest waits for a change.
  const bool asleep = body->IsSleeping();
  if (parked_ && asleep && StillParked()) return;
  if (canControl)
    if (Input* input = CurrentInput()) {
      throttleInput = std::clamp(input->GetAxis("Vertical"), -1.0f, 1.0f);
      steerInput = std::clamp(input->GetAxis("Horizontal"), -1.0f, 1.0f);
    }

  // Driven wheels: the grounded ones tell the engine its speed; spinning in the air counts when none touch.
  // Wheel speeds are taken as the design wheel's, so the gearbox sees road speed whatever disk is fitted.
  int driven = 0;
  float groundedRpm = 0, anyRpm = 0;
  int groundedDriven = 0;
  for (auto& w : wheels_) {
    WheelCollider* wc = w.wheel.Get();
    if (!wc || !wc->IsActiveAndEnabled()) continue;
    if (!(w.front ? driveFront : driveRear)) continue;
    ++driven;
    float rpm = wc->Rpm() * RadiusScale(*wc);
    anyRpm += rpm;
    if (wc->IsGrounded()) {
      groundedRpm += rpm;
      ++groundedDriven;
    }
  }
  float wheelRpm = groundedDriven > 0 ? groundedRpm / groundedDriven : (driven > 0 ? anyRpm / driven : 0.0f);

  DrivetrainInput in;
  in.pedal = throttleInput;
  in.forwardSpeed = forwardSpeed_;
  in.drivenWheelRpm = wheelRpm;
  in.engineRunning = engineRunning;
  in.maxEngineTorque = driven > 0 ? maxEngineTorque : 0.0f;
  in.dt = dt;
  DrivetrainOutput out = drive_.Step(drivetrain, in);
  engineRpm = drive_.Rpm();

  if (engineRunning) {
    float share = std::clamp(idleFuelShare, 0.0f, 1.0f);
    pendingBurn_ += static_cast<double>(std::max(fuelConsumption, 0.0f)) * (share + (1.0f - share) * out.throttle) *
                    dt / 3600.0;
    if (pendingBurn_ >= kFuelPortion || pendingBurn_ >= fuelTank) {
      fuelTank = static_cast<float>(std::max(static_cast<double>(fuelTank) - pendingBurn_, 0.0));
      pendingBurn_ = 0;
    }
    if (fuelTank <= 0) StopEngine();
  }

  float maxSteer = Lerp(maxSteerAngle, highSpeedSteerAngle, Clamp01(speed / std::max(steerFalloffSpeed, 1.0f)));
  steerAngle_ = MoveTowards(steerAngle_, steerInput * maxSteer, steerSpeed * dt);

  float brake = out.brake * maxBrakeTorque;
  bool noPedal = std::fabs(throttleInput) < 0.05f;
  float holdTorque = 0;  // N*m per wheel holding the car where it stands
  if (!canControl) holdTorque = handbrakeTorque;
  else if (noPedal && engineRunning && std::fabs(forwardSpeed_) < kHillHoldSpeed) holdTorque = hillHoldTorque;
  if (holdTorque > 0) brake = std::max(brake, holdTorque);
  else if (noPedal) brake = std::max(brake, rollingBrakeTorque);
  float perWheel = driven > 0 ? out.wheelTorque / static_cast<float>(driven) : 0.0f;
  if (drive_.Gear() < 0) {
    // Reverse is for manoeuvring: its single ratio would otherwise let the
    // engine run to the redline, some 60 km/h backwards.
    float backwards = -forwardSpeed_ * kMsToKmh;
    float cap = std::max(maxReverseSpeed, 0.0f);
    if (perWheel < 0) perWheel *= Clamp01((cap - backwards) / kReverseFadeKmh);
    if (backwards > cap) brake = std::max(brake, maxBrakeTorque * Clamp01((backwards - cap) / kReverseFadeKmh));
  }
  for (auto& w : wheels_) {
    WheelCollider* wc = w.wheel.Get();
    if (!wc) continue;
    bool isDriven = w.front ? driveFront : driveRear;
    float scale = RadiusScale(*wc);
    wc->motorTorque = isDriven ? perWheel * scale : 0.0f;
    // A bigger rim carries a bigger brake: the brake's pull at the road grows
    // with the disk's radius, so better disks stop a little shorter.
    wc->brakeTorque = brake * scale * scale;
    wc->steerAngle = w.front ? steerAngle_ : 0.0f;
    ApplyGrip(w, *wc);
  }

  if (holdTorque > 0) HoldStill(*body, holdTorque);
  float roadSpeed = glm::length(vel);
  body->AddForce(-vel * (roadSpeed * std::max(dragCoefficient, 0.0f)));
  if (rollingResistance > 0 && roadSpeed > 1e-3f && std::any_of(wheels_.begin(), wheels_.end(), [](const WheelSlot& w) { return w.wheel.Get() && w.wheel->IsGrounded(); })) {
    // Fades in over the first 0.5 m/s so a standing car does not jitter.
    float force = rollingResistance * body->Mass() * kGravity * Clamp01(roadSpeed / 0.5f);
    body->AddForce(-vel / roadSpeed * force);
  }
  ApplyStability(*body, dt);
  UpdateAutoUnflip(dt);
  parked_ = asleep && body->IsSleeping() && !canControl && !engineRunning && drive_.Rpm() == 0 && steerAngle_ == 0 &&
            flippedTime_ == 0;
  if (parked_)
    for (auto& w : wheels_)
      if (const WheelCollider* wc = w.wheel.Get()) w.seen = See(*wc);
}

VehicleController::WheelSlot::Seen VehicleController::See(const WheelCollider& wc) {
  return {wc.motorTorque, wc.brakeTorque, wc.steerAngle, wc.friction, wc.Rpm(), wc.IsGrounded(), wc.IsActiveAndEnabled(),
          wc.ContactNormal()};
}

bool VehicleController::StillParked() const {
  if (canControl || engineRunning) return false;
  for (const auto& w : wheels_) {
    const WheelCollider* wc = w.wheel.Get();
    if (!wc || !(See(*wc) == w.seen)) return false;
  }
  return true;
}

}  // namespace wr
