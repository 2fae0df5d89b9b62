#pragma once
#include <span>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/physics/Rigidbody.h"

namespace wr {

class Rigidbody;
class CapsuleCollider;
struct RaycastHit;
class CrouchController;
class Input;
class PhysicsArea;

// The on-foot player: a kinematic capsule moved by our own collide-and-slide
// against the physics world (walk, sprint, jump, slopes, steps, ladders) and
// a yaw/pitch look split between this object (yaw) and its camera (pitch).
//
// The object's origin is at the feet; the capsule stands on it. Movement runs
// in the fixed step, look in the frame update. Disabling the component stops
// the player where it is; game code may then move the transform freely
// (teleport), and on enable the player carries on from there.
//
// Movement runs at the fixed step (50 Hz) while frames may run faster, so the
// camera is drawn between the last two fixed-step positions for the render
// phase only and put back at the start of the next frame: game code and the
// physics always see the simulated pose. A move of the player by game code
// (a teleport) is drawn at once, never smeared.
class FirstPersonController : public Component {
  WR_COMPONENT(FirstPersonController)
 public:
  // Metres per second, on the ground.
  float walkSpeed = 3.0f;
  float runSpeed = 6.0f;
  float crouchSpeed = 1.5f;
  float jumpSpeed = 4.5f;
  float climbSpeed = 2.5f;
  float gravityMultiplier = 1.6f;  // on top of the world's gravity, for a snappier fall
  float stepHeight = 0.35f;        // metres the feet rise over without a jump
  float slopeLimit = 50.0f;        // degrees; steeper ground is slid off
  // Degrees of turn per axis unit ("MX"/"MY" are per-frame displacements).
  bool captureMouse = true;  // desktop: the mouse looks while the game runs
  float lookSensitivity = 20.2f;
  float lookDegreesPerUnit = 0.1f;
  float pitchLimit = 85.0f;
  // Draw the camera between fixed steps (see above); off shows the raw steps.
  bool smoothCamera = true;
  // Set while the player sprints from the touch controls (run field or the
  // game's sprint joystick); one flag for every controller.
  static bool inRunField;
  // Whether the last fixed step moved at run speed. Read-only in effect.
  bool isRunning = false;

  Handle<GameObject> cameraObject;  // the child that carries the camera (pitch)
  Handle<Rigidbody> hand;           // kinematic body under the camera for grabbing

  static void DescribeFields(FieldList<FirstPersonController>& f);

  void SetSensitivity(float sensitivity);
  Rigidbody* HandBody() const { return hand.Get(); }
  GameObject* CameraObject() const { return cameraObject.Get(); }

  bool Grounded() const { return grounded_; }
  bool OnLadder() const { return onLadder_; }
  Vec3 Velocity() const { return velocity_; }
  // Movement input this frame, x = right, y = forward, length <= 1.
  Vec2 MoveInput() const { return moveInput_; }
  float Yaw() const { return yaw_; }
  float Pitch() const { return pitch_; }
  // Capsule height now (the crouch component shrinks it).
  float Height() const;
  float Radius() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void FixedUpdate() override;
  void LateUpdate() override;

  // Render-phase placement driven by the package's frame hook: moves the
  // camera to the point `alpha` (0..1, the fixed-step accumulator share) of
  // the way through the last fixed step; RestoreCamera undoes it.
  void PlaceCameraForRender(float alpha);
  void RestoreCamera();

 private:
  void UpdateMouseCapture(Input& input);
  bool captureHeld_ = false;
  bool mouseReleasedByPlayer_ = false;
  struct Probe {
    bool hit = false;
    float distance = 0;
    Vec3 point{0};
    Vec3 normal{0, 1, 0};
    static Probe Of(const RaycastHit& h);  // what a ray that hit found
  };
  Input* GetInput() const;
  Vec2 ReadMoveInput(Input* input);
  void ReadPose();
  // Nearest hit along the ray that is not part of this player (triggers ignored).
  Probe Cast(const Vec3& origin, const Vec3& dir, float length) const;
  // Cast for each ray, the area's mesh floors walked once for all of them.
  void CastEach(std::span<const Ray> rays, float length, std::span<Probe> probes) const;
  void MoveHorizontal(Vec3& feet, Vec3 delta) const;
  void Depenetrate(Vec3& feet) const;
  bool TouchingLadder(const Vec3& feet) const;
  bool IsOwnCollider(const class Collider* c) const;
  void LimitPushes();
  void RecordNearbyBodies(const Vec3& feet);

  // Loose bodies next to the capsule before the last physics step, with
  // their speeds then; the step may push them no faster than a walk.
  struct NearBody {
    Handle<Rigidbody> body;
    float speed = 0;
    float spin = 0;
    // Metres from the capsule's axis to the body's origin: the lever a push
    // at the capsule turns the body with.
    float lever = 0;
    // Where the body stood before the step.
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
  };
  std::vector<NearBody> nearBodies_;
  // The world around the capsule for this fixed step's probes, while it runs.
  const PhysicsArea* area_ = nullptr;

  Vec3 velocity_{0};
  Vec2 moveInput_{0};
  bool grounded_ = false;
  bool onLadder_ = false;
  float jumpBuffer_ = 0;  // seconds a jump press stays wanted
  float yaw_ = 0;
  float pitch_ = 0;
  // Feet before and after the last fixed step, world space.
  Vec3 stepFrom_{0};
  Vec3 stepTo_{0};
  // The camera's true local position and the one written for rendering,
  // while a render placement is in effect.
  Handle<GameObject> placedCamera_;
  Vec3 cameraTrueLocal_{0};
  Vec3 cameraRenderLocal_{0};
};

}  // namespace wr
