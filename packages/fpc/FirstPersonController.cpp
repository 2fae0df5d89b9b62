#include "packages/fpc/FirstPersonController.h"

#include "engine/scene/Screen.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Engine.h"
#include "engine/storage/PreferenceStore.h"
#include "packages/fpc/CrouchController.h"
#include "packages/fpc/Ladder.h"
#include "packages/fpc/TouchControls.h"

namespace wr {

bool FirstPersonController::inRunField = false;

namespace {
constexpr float kSkin = 0.02f;          // gap kept between the capsule and walls
constexpr float kGroundSnapAir = 0.03f; // landing tolerance while airborne
constexpr float kJumpBufferSeconds = 0.15f;
constexpr float kAirControl = 4.0f;     // 1/s: how fast air velocity turns toward the input
constexpr float kGroundAccel = 30.0f;   // 1/s on the ground

Vec3 Horizontal(const Vec3& v) { return Vec3(v.x, 0, v.z); }

// The capsule is moved kinematically, so Bullet gives whatever it touches an
// unbounded push; when it steps onto or into a loose wheel that is a kick.
// A walking player shoves things along, no faster than this.
constexpr float kMaxPushSpeed = 1.5f;  // m/s
constexpr float kMaxPushSpin = 5.0f;   // rad/s
constexpr float kPushReach = 0.15f;    // metres around the capsule that count as touching
constexpr float kDefaultWalkerMass = 75.0f;  // kg, for a controller without a body

// Feet further than this from where the last fixed step left them were moved
// by game code; metres.
constexpr float kTeleportTolerance = 1e-4f;

// Metres added around the capsule's reach in one step when the world near
// it is looked up for the step's probes.
constexpr float kProbeMargin = 0.25f;

// Places the cameras of the controllers that ran this frame for the render
// phase and puts them back when the next frame begins, before any game code
// or fixed step runs.
class FpcRenderSmoothing : public EngineSystem {
 public:
  // First of all systems: the true camera is back before the UI routes taps
  // to game code at frame begin, and placed before the audio listener (50)
  // and the renderer (100) read it.
  int Order() const override { return -1000; }

  void OnFrameBegin() override {
    for (auto& h : placed_)
      if (FirstPersonController* c = h.Get()) c->RestoreCamera();
    placed_.clear();
  }

  void OnRender() override {
    Engine* e = Engine::CurrentOrNull();
    if (!e) return;
    const TimeState& t = e->Time();
    float alpha = t.fixedDeltaTime > 0 ? static_cast<float>(t.fixedAccumulator / t.fixedDeltaTime) : 1.0f;
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    for (auto& h : queued_) {
      FirstPersonController* c = h.Get();
      if (!c || !c->IsActiveAndEnabled()) continue;
      c->PlaceCameraForRender(alpha);
      placed_.push_back(h);
    }
    queued_.clear();
  }

  void Queue(FirstPersonController* c) { queued_.emplace_back(c); }

 private:
  std::vector<Handle<FirstPersonController>> queued_;
  std::vector<Handle<FirstPersonController>> placed_;
};

}  // namespace

void FirstPersonController::DescribeFields(FieldList<FirstPersonController>& f) {
  f.Add("walkSpeed", &FirstPersonController::walkSpeed)
      .Add("runSpeed", &FirstPersonController::runSpeed)
      .Add("crouchSpeed", &FirstPersonController::crouchSpeed)
      .Add("jumpSpeed", &FirstPersonController::jumpSpeed)
      .Add("climbSpeed", &FirstPersonController::climbSpeed)
      .Add("gravityMultiplier", &FirstPersonController::gravityMultiplier)
      .Add("stepHeight", &FirstPersonController::stepHeight)
      .Add("slopeLimit", &FirstPersonController::slopeLimit)
      .Add("lookSensitivity", &FirstPersonController::lookSensitivity)
      .Add("captureMouse", &FirstPersonController::captureMouse)
      .Add("lookDegreesPerUnit", &FirstPersonController::lookDegreesPerUnit)
      .Add("pitchLimit", &FirstPersonController::pitchLimit)
      .Add("smoothCamera", &FirstPersonController::smoothCamera)
      .Add("isRunning", &FirstPersonController::isRunning)
      .Add("cameraObject", &FirstPersonController::cameraObject)
      .Add("hand", &FirstPersonController::hand)
      .AddStatic("inRunField", &FirstPersonController::inRunField);
}

void FirstPersonController::SetSensitivity(float sensitivity) {
  if (!std::isfinite(sensitivity)) {
    Log::Warning("FPC: ignoring a non-finite look sensitivity");
    return;
  }
  lookSensitivity = sensitivity;
}

float FirstPersonController::Height() const {
  if (auto* c = GetComponent<CapsuleCollider>()) return c->Height();
  if (auto* crouch = GetComponent<CrouchController>()) return crouch->CurrentHeight();
  return 1.8f;
}

float FirstPersonController::Radius() const {
  if (auto* c = GetComponent<CapsuleCollider>()) return c->Radius();
  return 0.35f;
}

void FirstPersonController::Awake() {
  // The stored setting wins over the authored value, but only when the
  // player has ever saved one; it is taken as stored (the settings screen
  // clamps its own reads and writes).
  Engine* engine = Engine::CurrentOrNull();
  if (auto* prefs = engine ? engine->Service<PreferenceStore>() : nullptr) {
    if (prefs->HasKey("SensitivitySetting")) lookSensitivity = prefs->GetFloat("SensitivitySetting", lookSensitivity);
  }
}

void FirstPersonController::OnEnable() {
  velocity_ = Vec3(0);
  grounded_ = false;
  onLadder_ = false;
  jumpBuffer_ = 0;
  isRunning = false;
  RestoreCamera();
  // Wherever game code put the player while it was off is where it is drawn.
  stepFrom_ = stepTo_ = transform().Position();
  ReadPose();
}

void FirstPersonController::OnDisable() {
  RestoreCamera();
  if (Input* input = GetInput(); input && captureHeld_) input->SetCursorCaptured(false);
  captureHeld_ = false;
  velocity_ = Vec3(0);
  moveInput_ = Vec2(0);
  isRunning = false;
  jumpBuffer_ = 0;
}

void FirstPersonController::ReadPose() {
  // Yaw lives on this object, pitch on the camera; both may have been set by
  // game code while the controller was off.
  yaw_ = DeltaAngle(0.0f, transform().EulerAngles().y);
  if (GameObject* cam = cameraObject.Get()) pitch_ = DeltaAngle(0.0f, cam->transform().LocalEulerAngles().x);
}

Input* FirstPersonController::GetInput() const {
  Engine* engine = Engine::CurrentOrNull();
  return engine ? engine->Service<Input>() : nullptr;
}

Vec2 FirstPersonController::ReadMoveInput(Input* input) {
  // The strongest deflected stick wins; keys and game pads add on top and the
  // sum is clamped, so a stick and WASD never make the player faster.
  // The sticks come from the scenes' lists of enabled components, so one
  // shown or hidden this frame counts at once.
  Vec2 stick(0);
  if (Engine* engine = Engine::CurrentOrNull()) {
    engine->ForEachEnabled<MovementJoystick>([&](MovementJoystick* j) {
      Vec2 d = j->Direction();
      if (glm::dot(d, d) > glm::dot(stick, stick)) stick = d;
    });
  }
  Vec2 keys(0);
  if (input) keys = Vec2(input->GetAxis("Horizontal"), input->GetAxis("Vertical"));
  Vec2 sum = stick + keys;
  float len = glm::length(sum);
  if (len > 1.0f) sum /= len;
  return sum;
}

void FirstPersonController::Update() {
  Input* input = GetInput();
  moveInput_ = ReadMoveInput(input);
  if (!input) return;
  UpdateMouseCapture(*input);
  if (input->GetButtonDown("Jump")) jumpBuffer_ = kJumpBufferSeconds;

  float scale = lookSensitivity * lookDegreesPerUnit;
  yaw_ = DeltaAngle(0.0f, yaw_ + input->GetAxis("MX") * scale);
  pitch_ = std::clamp(pitch_ - input->GetAxis("MY") * scale, -pitchLimit, pitchLimit);
  transform().SetRotation(QuatFromEuler(Vec3(0, yaw_, 0)));
  if (GameObject* cam = cameraObject.Get()) cam->transform().SetLocalRotation(QuatFromEuler(Vec3(pitch_, 0, 0)));
}

bool FirstPersonController::IsOwnCollider(const Collider* c) const {
  return c && c->Owner() && c->Owner()->IsChildOf(Owner());
}

FirstPersonController::Probe FirstPersonController::Probe::Of(const RaycastHit& h) {
  Probe p;
  p.hit = true;
  p.distance = h.distance;
  p.point = h.point;
  p.normal = h.normal;
  return p;
}

FirstPersonController::Probe FirstPersonController::Cast(const Vec3& origin, const Vec3& dir, float length) const {
  if (length <= 0) return Probe{};
  if (area_) {
    RaycastHit h;
    return area_->Raycast(Ray{origin, dir}, length, h, Layers::kDefaultRaycastMask, QueryTriggers::Ignore) ? Probe::Of(h)
                                                                                                           : Probe{};
  }
  for (const RaycastHit& h :
       Physics::RaycastAll(Ray{origin, dir}, length, Layers::kDefaultRaycastMask, QueryTriggers::Ignore))
    if (!IsOwnCollider(h.collider)) return Probe::Of(h);
  return Probe{};
}

void FirstPersonController::CastEach(std::span<const Ray> rays, float length, std::span<Probe> probes) const {
  if (!area_ || length <= 0) {
    for (size_t i = 0; i < rays.size(); ++i) probes[i] = Cast(rays[i].origin, rays[i].direction, length);
    return;
  }
  std::array<RaycastHit, PhysicsArea::kMaxRays> hits;
  const size_t n = std::min(rays.size(), hits.size());
  const uint32_t found = area_->RaycastEach(rays.first(n), length, std::span(hits).first(n), Layers::kDefaultRaycastMask,
                                            QueryTriggers::Ignore);
  for (size_t i = 0; i < n; ++i) probes[i] = ((found >> i) & 1u) ? Probe::Of(hits[i]) : Probe{};
}

void FirstPersonController::MoveHorizontal(Vec3& feet, Vec3 delta) const {
  // Collide and slide with a fan of rays: three heights above the step
  // height, three lanes across the capsule. Walkable surfaces are left to
  // the ground probe, which lifts the feet onto steps and up ramps.
  const float r = Radius();
  const float h = Height();
  const float minUp = std::cos(glm::radians(slopeLimit));
  float heights[3] = {std::min(stepHeight + 0.05f, h * 0.5f), h * 0.5f, std::max(h - r * 0.5f, h * 0.5f)};
  for (int iter = 0; iter < 3; ++iter) {
    float len = glm::length(delta);
    if (len < 1e-6f) return;
    Vec3 dir = delta / len;
    Vec3 side(dir.z, 0, -dir.x);
    float allowed = len;
    Vec3 wallNormal(0);
    // Nothing near the fan: every ray would miss, the whole move is free.
    const float fan = 2.0f * r + kSkin + len;  // side offset of a lane plus its reach
    if (area_ && !area_->MayTouch(feet + Vec3(-fan, heights[0], -fan), feet + Vec3(fan, heights[2], fan),
                                  QueryTriggers::Ignore)) {
      feet += delta;
      return;
    }
    // The side lanes (both as long) and the middle lane each go as one bundle;
    // the answers are then weighed in the fan's order, heights then lanes.
    constexpr float kLanes[3] = {-0.8f, 0.0f, 0.8f};
    const float sideReach = r * std::sqrt(1.0f - kLanes[0] * kLanes[0]);
    std::array<Ray, 6> sideRays;
    std::array<Ray, 3> middleRays;
    for (int k = 0; k < 3; ++k) {
      const Vec3 at = feet + Vec3(0, heights[k], 0);
      sideRays[2 * k] = Ray{at + side * (kLanes[0] * r), dir};
      sideRays[2 * k + 1] = Ray{at + side * (kLanes[2] * r), dir};
      middleRays[k] = Ray{at, dir};
    }
    std::array<Probe, 6> sideProbes;
    std::array<Probe, 3> middleProbes;
    CastEach(sideRays, sideReach + kSkin + len, sideProbes);
    CastEach(middleRays, r + kSkin + len, middleProbes);
    for (int k = 0; k < 3; ++k) {
      for (int lane = 0; lane < 3; ++lane) {
        const Probe& p = lane == 1 ? middleProbes[k] : sideProbes[2 * k + (lane == 2)];
        const float reach = lane == 1 ? r : sideReach;
        if (!p.hit || p.normal.y >= minUp) continue;
        float free = std::max(0.0f, p.distance - reach - kSkin);
        if (free < allowed) {
          allowed = free;
          wallNormal = p.normal;
        }
      }
    }
    feet += dir * allowed;
    if (allowed >= len) return;
    Vec3 rest = dir * (len - allowed);
    Vec3 n = Horizontal(wallNormal);
    float nl = glm::length(n);
    if (nl < 1e-4f) return;
    n /= nl;
    rest -= n * std::min(0.0f, glm::dot(rest, n));
    delta = rest;
  }
}

void FirstPersonController::Depenetrate(Vec3& feet) const {
  // Rays miss thin corners between the lanes; push the capsule out of any
  // wall closer than its radius along eight directions at two heights.
  const float r = Radius();
  const float h = Height();
  const float minUp = std::cos(glm::radians(slopeLimit));
  for (float y : {std::min(stepHeight + 0.05f, h * 0.5f), h * 0.5f}) {
    // The eight rays lie in a disc of the capsule's radius: with nothing
    // there, none can hit and there is nothing to push out of.
    if (area_ && !area_->MayTouch(feet + Vec3(-r, y, -r), feet + Vec3(r, y, r), QueryTriggers::Ignore)) continue;
    Vec3 push(0);
    std::array<Ray, 8> rays;
    for (int i = 0; i < 8; ++i) {
      float a = glm::radians(45.0f * i);
      rays[i] = Ray{feet + Vec3(0, y, 0), Vec3(std::sin(a), 0, std::cos(a))};
    }
    std::array<Probe, 8> probes;
    CastEach(rays, r, probes);
    for (int i = 0; i < 8; ++i) {
      const Probe& p = probes[i];
      if (p.hit && p.normal.y < minUp && p.distance < r) push -= rays[i].direction * (r - p.distance);
    }
    feet += push * 0.5f;
  }
}

bool FirstPersonController::TouchingLadder(const Vec3& feet) const {
  // A ladder is a trigger with an enabled Ladder on it; where there is none
  // (the game's highway and garage) there is nothing to look for.
  Engine* engine = Engine::CurrentOrNull();
  if (engine && !engine->AnyEnabled<Ladder>()) return false;
  const float h = Height();
  for (float y : {0.3f, h * 0.5f}) {
    const Vec3 center = feet + Vec3(0, y, 0);
    const float radius = Radius() + kSkin;
    for (Collider* c : area_ ? area_->OverlapSphere(center, radius, ~0u, OverlapOnly::Triggers)
                             : Physics::OverlapSphere(center, radius, ~0u, OverlapOnly::Triggers)) {
      if (const Ladder* ladder = c->IsTrigger() ? c->GetComponent<Ladder>() : nullptr;
          ladder && ladder->IsActiveAndEnabled() && !IsOwnCollider(c))
        return true;
    }
  }
  return false;
}

// What the last physics step added to a loose body beside the capsule beyond
// a walking push is taken back; speed it had of its own (falling, thrown) stays.
// Heavier things than the player move slower in proportion: a car is leant
// on, not shoved.
void FirstPersonController::LimitPushes() {
  const Rigidbody* own = GetComponent<Rigidbody>();
  const float walker = own ? own->Mass() : kDefaultWalkerMass;
  const float dt = Time::FixedDeltaTime();
  for (const NearBody& n : nearBodies_) {
    Rigidbody* rb = n.body.Get();
    if (!rb || rb->IsKinematic() || !rb->World()) continue;
    Vec3 v = rb->Velocity();
    float speed = glm::length(v);
    float push = kMaxPushSpeed * std::min(1.0f, walker / std::max(rb->Mass(), 1e-3f));
    float allowed = std::max(n.speed, push);
    if (speed > allowed) rb->SetVelocity(v * (allowed / speed));
    Vec3 w = rb->AngularVelocity();
    float spin = glm::length(w);
    // A push at walking speed v applied a lever r from the body's middle
    // turns it at no more than v / r: a wheel spins under a kick, a car
    // leant on at its corner barely turns.
    float allowedSpin = std::max(n.spin, std::min(kMaxPushSpin, push / std::max(n.lever, 1e-3f)));
    if (spin > allowedSpin) rb->SetAngularVelocity(w * (allowedSpin / spin));
    if (rb->Mass() <= walker || dt <= 0) continue;
    // The capsule is moved kinematically, so the step's penetration recovery
    // also shoves what it walks into, moving the body's pose without leaving
    // any speed to take back: a car walked into at its corner turned by tens
    // of degrees. Heavier things than the player move and turn no further
    // than a walking push takes them; a fall keeps its own pace.
    Vec3 moved = rb->Position() - n.position;
    Vec3 across = Horizontal(moved);
    float reach = allowed * dt;
    if (glm::length(across) > reach) moved = across * (reach / glm::length(across)) + Vec3(0, moved.y, 0);
    Quat turnedBy = rb->Rotation() * glm::inverse(n.rotation);
    float angle = 2.0f * std::acos(std::clamp(std::fabs(turnedBy.w), 0.0f, 1.0f));
    float maxAngle = allowedSpin * dt;
    float turnScale = angle > maxAngle ? maxAngle / angle : 1.0f;
    if (moved != rb->Position() - n.position || turnScale < 1.0f)
      rb->SetPose(n.position + moved, glm::slerp(n.rotation, rb->Rotation(), turnScale));
  }
  nearBodies_.clear();
}

void FirstPersonController::RecordNearbyBodies(const Vec3& feet) {
  const float r = Radius();
  const float h = Height();
  // The spheres below lie in this box: with no loose body there, none finds one.
  const float reach = r + kPushReach + kSkin;
  if (area_ && !area_->AnyNear(feet + Vec3(-reach, r - reach, -reach), feet + Vec3(reach, std::max(r, h - r) + reach, reach),
                               OverlapOnly::MovingBodies))
    return;
  for (float y : {r, h * 0.5f, std::max(r, h - r)}) {
    const Vec3 center = feet + Vec3(0, y, 0);
    for (Collider* c : area_ ? area_->OverlapSphere(center, r + kPushReach, ~0u, OverlapOnly::MovingBodies)
                             : Physics::OverlapSphere(center, r + kPushReach, ~0u, OverlapOnly::MovingBodies)) {
      if (c->IsTrigger() || IsOwnCollider(c)) continue;
      Rigidbody* rb = c->AttachedRigidbody();
      if (!rb || rb->IsKinematic()) continue;
      bool listed = std::any_of(nearBodies_.begin(), nearBodies_.end(), [&](const NearBody& n) { return n.body.Get() == rb; });
      if (listed) continue;
      float lever = std::max(glm::length(Horizontal(rb->Position() - feet)), r);
      nearBodies_.push_back({Handle<Rigidbody>(rb), glm::length(rb->Velocity()), glm::length(rb->AngularVelocity()), lever,
                             rb->Position(), rb->Rotation()});
    }
  }
}

void FirstPersonController::FixedUpdate() {
  const float dt = Time::FixedDeltaTime();
  if (dt <= 0) return;
  LimitPushes();
  Input* input = GetInput();
  Vec3 feet = transform().Position();
  const Vec3 start = feet;
  const float h = Height();

  // Every probe of this step stays near the capsule: the broadphase is asked
  // once for what is there. The reach covers the fastest move one step can
  // make; a probe beyond it is answered by the whole world all the same.
  const float r = Radius();
  const float fastest = std::max({walkSpeed, runSpeed, crouchSpeed, jumpSpeed, climbSpeed});
  const float reach = (glm::length(velocity_) + fastest + std::fabs(Physics::Gravity().y * gravityMultiplier) * dt + 2.0f) * dt +
                      2.0f * r + kSkin + kProbeMargin;
  Bounds around;
  around.valid = true;
  around.min = start - Vec3(reach, stepHeight + reach, reach);
  around.max = start + Vec3(reach, h + stepHeight + reach, reach);
  const PhysicsArea area(around, Owner());
  area_ = &area;
  struct Clear {
    const PhysicsArea*& p;
    ~Clear() { p = nullptr; }
  } clearArea{area_};

  auto* crouch = GetComponent<CrouchController>();
  bool crouched = crouch && crouch->crouching;
  bool sprintKey = input && input->GetButton("Sprint");
  Vec2 in = moveInput_;
  bool moving = glm::length(in) > 0.05f;
  isRunning = (inRunField || sprintKey) && moving && !crouched;
  float speed = crouched ? crouchSpeed : (isRunning ? runSpeed : walkSpeed);

  Quat yawRot = QuatFromEuler(Vec3(0, yaw_, 0));
  Vec3 forward = yawRot * Vec3(0, 0, 1);
  Vec3 right = yawRot * Vec3(1, 0, 0);
  Vec3 wish = (right * in.x + forward * in.y) * speed;

  onLadder_ = TouchingLadder(feet);
  float k = grounded_ || onLadder_ ? kGroundAccel : kAirControl;
  Vec3 hv = Horizontal(velocity_);
  hv += (wish - hv) * std::min(1.0f, k * dt);
  float gravity = Physics::Gravity().y * gravityMultiplier;

  jumpBuffer_ = std::max(0.0f, jumpBuffer_ - dt);
  bool jump = jumpBuffer_ > 0 && (grounded_ || onLadder_);
  if (jump) {
    velocity_.y = jumpSpeed;
    jumpBuffer_ = 0;
    grounded_ = false;
  } else if (onLadder_) {
    // Forward climbs, back descends; the horizontal push carries the player
    // over the top onto the ledge.
    velocity_.y = in.y * climbSpeed;
    hv *= 0.5f;
  } else if (grounded_) {
    velocity_.y = 0;
  } else {
    velocity_.y += gravity * dt;
  }
  velocity_.x = hv.x;
  velocity_.z = hv.z;

  MoveHorizontal(feet, Horizontal(velocity_) * dt);

  float dy = velocity_.y * dt;
  if (dy > 0) {
    Probe ceiling = Cast(feet + Vec3(0, h * 0.5f, 0), Vec3(0, 1, 0), h * 0.5f + dy + kSkin);
    if (ceiling.hit) {
      dy = std::max(0.0f, ceiling.distance - h * 0.5f - kSkin);
      velocity_.y = 0;
    }
  }
  feet.y += dy;

  // Ground: rays start a step above the higher of the old and new feet, so a
  // fast fall cannot tunnel and steps lift the feet. A walking player snaps
  // down by up to a step to stay on ramps going down.
  const float minUp = std::cos(glm::radians(slopeLimit));
  float top = std::max(start.y, feet.y) + stepHeight;
  float snap = (grounded_ && velocity_.y <= 0 && !onLadder_) ? stepHeight : kGroundSnapAir;
  float bottom = feet.y - snap;
  bool walkable = false;
  float floorY = -1e30f;
  Vec3 floorNormal(0, 1, 0);
  constexpr Vec2 kFeet[] = {Vec2(0), Vec2(0.6f, 0), Vec2(-0.6f, 0), Vec2(0, 0.6f), Vec2(0, -0.6f)};
  std::array<Ray, std::size(kFeet)> down;
  for (size_t i = 0; i < down.size(); ++i) down[i] = Ray{Vec3(feet.x + kFeet[i].x * r, top, feet.z + kFeet[i].y * r), Vec3(0, -1, 0)};
  std::array<Probe, std::size(kFeet)> ground;
  CastEach(down, top - bottom, ground);
  for (const Probe& p : ground) {
    if (!p.hit) continue;
    bool ok = p.normal.y >= minUp;
    if (p.point.y > floorY + 1e-4f || (ok && !walkable && p.point.y > floorY - 1e-4f)) {
      floorY = p.point.y;
      floorNormal = p.normal;
      walkable = ok;
    }
  }
  bool landed = false;
  if (floorY > -1e29f && velocity_.y <= 0 && floorY >= bottom) {
    feet.y = floorY;
    if (walkable) {
      landed = true;
      velocity_.y = 0;
    } else {
      // Too steep to stand on: slide off along the surface.
      Vec3 away = Horizontal(floorNormal);
      if (glm::length(away) > 1e-4f) feet += glm::normalize(away) * (2.0f * dt);
      velocity_.y = std::min(velocity_.y, 0.0f);
    }
  }
  grounded_ = landed;
  Depenetrate(feet);
  transform().SetPosition(feet);
  stepFrom_ = start;
  stepTo_ = feet;
  RecordNearbyBodies(feet);
}

// On the desktop the mouse looks around while the player walks: the cursor
// is captured while the game runs, Esc hands it back (to click the HUD) and
// a right click takes it again. Paused or stopped time frees it.
void FirstPersonController::UpdateMouseCapture(Input& input) {
  if (!captureMouse || Screen::Get().mobile) return;
  if (input.GetKeyDown(Key::Escape)) mouseReleasedByPlayer_ = !mouseReleasedByPlayer_;
  if (mouseReleasedByPlayer_ && !input.CursorCaptured() && input.GetMouseButtonDown(1)) mouseReleasedByPlayer_ = false;
  bool want = !mouseReleasedByPlayer_ && Time::TimeScale() > 0;
  if (want != captureHeld_) {
    input.SetCursorCaptured(want);
    captureHeld_ = want;
  }
}

void FirstPersonController::LateUpdate() {
  // The hook is added here rather than in OnEnable: enabling can happen while
  // the engine walks its systems (a UI tap in the frame-begin phase), and
  // adding one then would pull the list from under it.
  Engine* engine = Engine::CurrentOrNull();
  if (!engine || !smoothCamera) return;
  auto* hook = engine->System<FpcRenderSmoothing>();
  if (!hook) hook = engine->AddSystem(std::make_unique<FpcRenderSmoothing>());
  hook->Queue(this);
}

void FirstPersonController::PlaceCameraForRender(float alpha) {
  RestoreCamera();
  GameObject* cam = cameraObject.Get();
  if (!smoothCamera || !cam) return;
  Vec3 feet = transform().Position();
  if (glm::length(feet - stepTo_) > kTeleportTolerance) {
    // Moved by game code since the last step: show it where it is now.
    stepFrom_ = stepTo_ = feet;
    return;
  }
  Vec3 offset = (stepFrom_ - stepTo_) * (1.0f - std::clamp(alpha, 0.0f, 1.0f));
  if (glm::dot(offset, offset) < 1e-12f) return;
  Transform& ct = cam->transform();
  cameraTrueLocal_ = ct.LocalPosition();
  ct.SetPosition(ct.Position() + offset);
  cameraRenderLocal_ = ct.LocalPosition();
  placedCamera_ = Handle<GameObject>(cam);
}

void FirstPersonController::RestoreCamera() {
  GameObject* cam = placedCamera_.Get();
  placedCamera_ = {};
  if (!cam) return;
  // Someone placed the camera after the render (an end-of-frame routine): theirs wins.
  Transform& ct = cam->transform();
  if (ct.LocalPosition() == cameraRenderLocal_) ct.SetLocalPosition(cameraTrueLocal_);
}

}  // namespace wr
