// The playtest runner's hands: touches through Input (the UI event system
// reads them like a finger's), virtual keys, axes and the view.
#include <cmath>

#include "engine/input/Input.h"
#include "engine/render/components/Camera.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Screen.h"
#include "tools/playtest/ObjectPath.h"
#include "tools/playtest/ScriptRunner.h"
#ifdef WR_PLAYTEST_UI
#include "engine/ui/UiSystem.h"
#endif
#ifdef WR_PLAYTEST_FPC
#include "packages/fpc/FirstPersonController.h"
#endif

namespace wr::playtest {
namespace {

// Turns script lines into player input: touches, keys, virtual axes and view turns go in, and
// engine frames are then stepped so that the game reacts. Arguments are checked before input is
// raised, and a bad one comes back as Outcome::Fail with a message. Pointer commands share one
// path: canvas numbers or a widget become screen pixels, a new finger goes down, frames run, and
// the same finger lifts. Commands that hold an axis raise it under inputSource_ and release it
// when the frames are done. Walk closes the loop by measuring the distance left before each new
// stick position.
constexpr Vec2 kReference{1920, 1080};

// Parses count arguments, starting at argument from, into out[0] onwards and stops at the first
// bad one. Entries before the bad one are already written, so out is usable only when this returns
// true. Axis passes from = 1 and count = 2, which puts arguments 1 and 2 in out[0] and out[1].
bool Numbers(const ScriptLine& line, size_t from, size_t count, double* out, std::string& error) {
  for (size_t i = 0; i < count; ++i)
    if (!ParseNumber(line.Arg(from + i), out[i])) {
      error = "'" + line.Arg(from + i).text + "' is not a number";
      return false;
    }
  return true;
}

// Makes an angle in 0..360 signed, so that a tilt can be clamped around level: 350 becomes -10,
// while 180 stays 180. It takes off a single turn at most.
float SignedAngle(float degrees) { return degrees > 180 ? degrees - 360 : degrees; }

}  // namespace

Vec2 ScriptRunner::CanvasToPixels(Vec2 canvas) {
  // Canvas units: the 1920 x 1080 reference stretched over the screen, origin
  // bottom-left like the canvas; touches are pixels from the top-left.
  Screen* s = Eng()->Service<Screen>();
  // Without a Screen service the reference size is used, so the scale is 1 and only y is flipped.
  Vec2 size = s ? Vec2(s->width, s->height) : kReference;
  // On a 1280 x 720 screen canvas (960, 270) becomes x = 960 * 1280 / 1920 = 640 and y = 720 - 270
  // * 720 / 1080 = 540.
  return {canvas.x * size.x / kReference.x, size.y - canvas.y * size.y / kReference.y};
}

// Finds the pixel at which a tap reaches the widget, and proves it by asking the UI what it would
// hit there. On false, error holds the reason and pixels must not be used.
bool ScriptRunner::WidgetCentre(GameObject* widget, Vec2& pixels, std::string& error) {
#ifdef WR_PLAYTEST_UI
  UiSystem* ui = UiSystem::Find();
  if (!ui) {
    error = "the game has no UI system";
    return false;
  }
  if (!widget->ActiveInHierarchy()) {
    error = "'" + widget->Path() + "' is inactive";
    return false;
  }
  // Must come before the hit entries are read, so that the corners and the raycast below reflect
  // the current state of the UI.
  ui->UpdateIfNeeded();
  const UiHitEntry* entry = nullptr;
  // The widget's own entry wins and ends the search. Until it turns up, the first entry of a child
  // is kept as a fallback, so a widget that draws only through its children can still be tapped.
  for (const UiHitEntry& e : ui->HitEntries()) {
    GameObject* o = e.object.Get();
    if (o == widget) {
      entry = &e;
      break;
    }
    if (!entry && o && o->IsChildOf(widget)) entry = &e;
  }
  if (!entry) {
    error = "'" + widget->Path() + "' draws nothing on screen";
    return false;
  }
  // The mean of the four corners is the centre even when the rectangle is rotated. Corners (100,
  // 200), (300, 200), (300, 260) and (100, 260) give (200, 230).
  pixels = (entry->corners[0] + entry->corners[1] + entry->corners[2] + entry->corners[3]) * 0.25f;
  // A rectangle alone does not show that the widget gets the tap: something drawn over it may take
  // it. The raycast catches this, and the message names the object in the way.
  GameObject* hit = ui->Raycast(pixels);
  if (!hit) {
    error = "nothing takes a tap at the centre of '" + widget->Path() + "'";
    return false;
  }
  if (!hit->IsChildOf(widget)) {
    error = "'" + hit->Path() + "' would receive a tap at the centre of '" + widget->Path() + "'";
    return false;
  }
  return true;
#else
  (void)widget;
  (void)pixels;
  error = "this build has no UI module";
  return false;
#endif
}

Outcome ScriptRunner::Tap(const ScriptLine& line) {
  double v[2];
  std::string error;
  if (!Numbers(line, 0, 2, v, error)) return Outcome::Fail(error);
  Vec2 p = CanvasToPixels({v[0], v[1]});
  // One id serves both events, so that the release belongs to the same finger as the press.
  int64_t finger = NextFinger();
  app_->GetInput().OnTouch(finger, TouchPhase::Began, p);
  // The frame between Began and Ended lets the game see the finger down before it lifts.
  if (!Step()) return Outcome::Fail("the game is not running");
  app_->GetInput().OnTouch(finger, TouchPhase::Ended, p);
  return StepFrames(1);
}

// Takes the start x and y, the end x and y, and the seconds. The press gets a frame of its own
// before the first move.
Outcome ScriptRunner::Drag(const ScriptLine& line) {
  double v[5];
  std::string error;
  if (!Numbers(line, 0, 5, v, error)) return Outcome::Fail(error);
  Vec2 from = CanvasToPixels({v[0], v[1]}), to = CanvasToPixels({v[2], v[3]});
  // Even a duration of 0 gives one Moved event, so the finger reaches the end point before it
  // lifts.
  int frames = std::max(1, FramesFor(static_cast<float>(v[4])));
  int64_t finger = NextFinger();
  Input& in = app_->GetInput();
  in.OnTouch(finger, TouchPhase::Began, from);
  if (!Step()) return Outcome::Fail("the game is not running");
  for (int i = 1; i <= frames; ++i) {
    // Each point is worked out from the start rather than added to the last one, so rounding does
    // not build up. From x = 100 to x = 500 in 4 frames the finger is at 200, 300, 400 and 500.
    in.OnTouch(finger, TouchPhase::Moved, from + (to - from) * (static_cast<float>(i) / frames));
    if (!Step()) return Outcome::Fail("the game is not running");
  }
  in.OnTouch(finger, TouchPhase::Ended, to);
  return StepFrames(1);
}

Outcome ScriptRunner::Click(const ScriptLine& line) {
  std::string error;
  GameObject* w = Resolve(line.Arg(0).text, error);
  Vec2 p;
  // The order matters: WidgetCentre dereferences the widget, so it runs only when Resolve found
  // one. Whichever of the two fails has left its message in error.
  if (!w || !WidgetCentre(w, p, error)) return Outcome::Fail(error);
  int64_t finger = NextFinger();
  app_->GetInput().OnTouch(finger, TouchPhase::Began, p);
  if (!Step()) return Outcome::Fail("the game is not running");
  app_->GetInput().OnTouch(finger, TouchPhase::Ended, p);
  return StepFrames(1);
}

Outcome ScriptRunner::Hold(const ScriptLine& line) {
  std::string error;
  double s = 0;
  // Zero is a valid duration and becomes a hold of one frame through the std::max below.
  if (!ParseNumber(line.Arg(1), s) || s < 0) return Outcome::Fail("'" + line.Arg(1).text + "' is not a duration");
  GameObject* w = Resolve(line.Arg(0).text, error);
  Vec2 p;
  // The centre is taken once, before the finger goes down, and the release uses the same pixel.
  if (!w || !WidgetCentre(w, p, error)) return Outcome::Fail(error);
  int64_t finger = NextFinger();
  app_->GetInput().OnTouch(finger, TouchPhase::Began, p);
  // The finger stays down (stationary) for the whole hold.
  if (Outcome o = StepFrames(std::max(1, FramesFor(static_cast<float>(s)))); o.kind == Outcome::Failed) return o;
  app_->GetInput().OnTouch(finger, TouchPhase::Ended, p);
  return StepFrames(1);
}

Outcome ScriptRunner::Key(const ScriptLine& line) {
  Input& in = app_->GetInput();
  const std::string& name = line.Arg(0).text;
  // With a name alone the key is pressed once and one frame runs. With a second argument it is
  // held for that many seconds.
  if (line.ArgCount() == 1) {
    in.PressVirtualKeyOnce(name);
    return StepFrames(1);
  }
  double s = 0;
  if (!ParseNumber(line.Arg(1), s) || s < 0) return Outcome::Fail("'" + line.Arg(1).text + "' is not a duration");
  in.SetVirtualKey(name, true, inputSource_);
  Outcome o = StepFrames(std::max(1, FramesFor(static_cast<float>(s))));
  // The outcome of the hold is kept until after this line, so that the key is let go even when the
  // frames failed. Returning earlier would leave it down for later commands.
  in.SetVirtualKey(name, false, inputSource_);
  return o.kind == Outcome::Failed ? o : StepFrames(1);
}

// Works on a real key code through OnKey, where Key sets a virtual key by its name. The name is
// checked first, so an unknown one sends no event.
Outcome ScriptRunner::Press(const ScriptLine& line) {
  wr::Key key = KeyFromName(line.Arg(0).text);
  if (key == wr::Key::None) return Outcome::Fail("'" + line.Arg(0).text + "' is not a key name");
  double s = 0;
  // Without a second argument s stays 0, which holds the key for one frame.
  if (line.ArgCount() == 2 && (!ParseNumber(line.Arg(1), s) || s < 0))
    return Outcome::Fail("'" + line.Arg(1).text + "' is not a duration");
  Input& in = app_->GetInput();
  in.OnKey(key, true);
  Outcome o = StepFrames(std::max(1, FramesFor(static_cast<float>(s))));
  in.OnKey(key, false);
  return o.kind == Outcome::Failed ? o : StepFrames(1);
}

Outcome ScriptRunner::Axis(const ScriptLine& line) {
  double v[2];
  std::string error;
  // Argument 0 is the axis name, so the numbers start at 1: v[0] is the value and v[1] the seconds
  // to hold it.
  if (!Numbers(line, 1, 2, v, error)) return Outcome::Fail(error);
  Input& in = app_->GetInput();
  const std::string& name = line.Arg(0).text;
  in.SetVirtualAxis(name, static_cast<float>(v[0]), inputSource_);
  Outcome o = StepFrames(std::max(1, FramesFor(static_cast<float>(v[1]))));
  // Released before the outcome is looked at, so a failed run does not leave the axis raised.
  in.ReleaseVirtualAxis(name, inputSource_);
  return o.kind == Outcome::Failed ? o : StepFrames(1);
}

Outcome ScriptRunner::Drive(const ScriptLine& line) {
  double v[3];
  std::string error;
  if (!Numbers(line, 0, 3, v, error)) return Outcome::Fail(error);
  // The on-screen driving controls raise these axes: steering and throttle/brake.
  Input& in = app_->GetInput();
  // Both axes are set before the first frame, so throttle and steering act together from the
  // start. The arguments are throttle, steering and seconds.
  in.SetVirtualAxis("Vertical", static_cast<float>(v[0]), inputSource_);
  in.SetVirtualAxis("Horizontal", static_cast<float>(v[1]), inputSource_);
  Outcome o = StepFrames(std::max(1, FramesFor(static_cast<float>(v[2]))));
  in.ReleaseVirtualAxis("Vertical", inputSource_);
  in.ReleaseVirtualAxis("Horizontal", inputSource_);
  return o.kind == Outcome::Failed ? o : StepFrames(1);
}

// A driver keeping a lane turns the wheel towards a point 15 m ahead on the
// line z = lane: the steering for the car the player sits in, or 0.
float ScriptRunner::LaneSteer(float lane) {
  std::string ignored;
  GameObject* car = ResolvePath(*Eng(), "@GameModeManager.myCar", ignored);
  // No car means no steering. The lookup message is dropped because this runs every frame and has
  // no way to report it.
  if (!car) return 0;
  const Transform& t = car->transform();
  // The sign of the car's forward x tells which way along the lane it travels, so the aim point
  // lies ahead in both directions.
  float along = t.Forward().x >= 0 ? 1.0f : -1.0f;
  Vec3 aim = Vec3(t.Position().x + along * 15.0f, t.Position().y, lane) - t.Position();
  aim.y = 0;
  if (glm::length(aim) < 1e-3f) return 0;
  // The dot product is the sine of the angle between the car's nose and the aim point, positive to
  // the right. For a car pointing along the lane but 2 m off it, that is 2 / 15.13 = 0.13, so the
  // wheel turns 0.33. Full lock is reached at a sine of 0.4, about 24 degrees.
  return glm::clamp(glm::dot(t.Right(), glm::normalize(aim)) * 2.5f, -1.0f, 1.0f);
}

// Drives like a player keeping a lane: the throttle held and the wheel
// turned every frame through the same steering axis the on-screen pads raise.
Outcome ScriptRunner::Cruise(const ScriptLine& line) {
  double v[3];
  std::string error;
  if (!Numbers(line, 0, 3, v, error)) return Outcome::Fail(error);
  // "until x > X" (or y, z, <): the driver lifts off as the car passes a
  // landmark, within S seconds, so that the stop does not depend on how
  // fast the car got there.
  int axis = -1;
  bool above = true;
  double mark = 0;
  if (line.ArgCount() != 3) {
    // ParseNumber stands last in the chain, so it runs only when there are seven arguments and the
    // fixed words match.
    const bool wellFormed = line.ArgCount() == 7 && line.Arg(3).text == "until" &&
                            (line.Arg(4).text == "x" || line.Arg(4).text == "y" || line.Arg(4).text == "z") &&
                            (line.Arg(5).text == ">" || line.Arg(5).text == "<") && ParseNumber(line.Arg(6), mark);
    if (!wellFormed) return Outcome::Fail("cruise: expected 'until x|y|z >|< VALUE' after the seconds");
    // Turns the letter into an index for Position(): x is 0, y is 1 and z is 2. It relies on the
    // check above; without a landmark axis stays -1 and passed() is false.
    axis = line.Arg(4).text[0] - 'x';
    above = line.Arg(5).text == ">";
  }
  std::string ignored;
  GameObject* car = ResolvePath(*Eng(), "@GameModeManager.myCar", ignored);
  if (!car) return Outcome::Fail("cruise: nobody is driving a car");
  // The car may be destroyed while frames run. The handle then yields null, which passed() checks
  // for, where a plain pointer would dangle.
  Handle<GameObject> held(car);
  auto passed = [&] {
    GameObject* c = held.Get();
    if (!c || axis < 0) return false;
    double at = c->transform().Position()[axis];
    return above ? at > mark : at < mark;
  };
  Input& in = app_->GetInput();
  in.SetVirtualAxis("Vertical", static_cast<float>(v[0]), inputSource_);
  const int frames = std::max(1, FramesFor(static_cast<float>(v[2])));
  Outcome o = Outcome::Pass();
  bool reached = false;
  for (int i = 0; i < frames && o.kind != Outcome::Failed; ++i) {
    // Tested before the frame is driven, so a car already past the mark gets no further frame of
    // throttle.
    if ((reached = passed())) break;
    in.SetVirtualAxis("Horizontal", LaneSteer(static_cast<float>(v[1])), inputSource_);
    o = StepFrames(1);
  }
  // The loop looks before each step, so the movement of its last frame has not been tested yet.
  // Without this a car that passes the mark in that frame would be reported as short of it.
  reached = reached || passed();
  if (axis >= 0 && !reached && o.kind != Outcome::Failed) {
    in.ReleaseVirtualAxis("Vertical", inputSource_);
    in.ReleaseVirtualAxis("Horizontal", inputSource_);
    return Outcome::Fail("cruise: the car did not pass " + line.Arg(4).text + " " + line.Arg(5).text + " " +
                         line.Arg(6).text + " within " + line.Arg(2).text + " s");
  }
  in.ReleaseVirtualAxis("Vertical", inputSource_);
  in.ReleaseVirtualAxis("Horizontal", inputSource_);
  return o.kind == Outcome::Failed ? o : StepFrames(1);
}

// Turns the view by the given degrees, relative to where it points now. The caller must run a
// frame afterwards: with a first-person controller only axes are set here, and the turn happens
// when the controller reads them.
bool ScriptRunner::TurnView(float yaw, float pitch, std::string& error) {
  Camera* cam = Camera::Main();
  if (!cam) {
    error = "no camera is rendering the view";
    return false;
  }
  // A first-person rig turns its body about the vertical and tilts the camera.
  Transform& view = cam->transform();
  Transform* body = view.Parent();
#ifdef WR_PLAYTEST_FPC
  // A first-person controller owns its look angles and rewrites the pose
  // every frame, so it is turned the way a finger turns it: one frame of
  // "MX"/"MY" worth exactly the wanted degrees.
  GameObject* rig = body ? body->Owner() : nullptr;
  if (auto* fpc = rig ? rig->GetComponent<FirstPersonController>() : nullptr; fpc && fpc->IsActiveAndEnabled()) {
    float degreesPerUnit = fpc->lookSensitivity * fpc->lookDegreesPerUnit;
    // Guards the divisions below. With a sensitivity of 2 and 1.5 degrees per unit, one unit is
    // worth 3 degrees, so a yaw of 30 is sent as 10.
    if (degreesPerUnit <= 0) {
      error = "the first-person controller on '" + rig->Path() + "' has no look sensitivity";
      return false;
    }
    Input& in = app_->GetInput();
    in.SetVirtualAxis("MX", yaw / degreesPerUnit, inputSource_);
    in.SetVirtualAxis("MY", pitch / degreesPerUnit, inputSource_);  // "MY" is positive up
    // The axes are still raised when this returns, and the flag records that.
    lookAxesHeld_ = true;
    return true;
  }
#endif
  (body ? *body : view).Rotate({0, yaw, 0}, false);
  // Read after the yaw is applied. When the camera has no parent it was itself turned, and older
  // angles would undo that turn when they are written back.
  Vec3 e = view.LocalEulerAngles();
  // A local x of 350 is -10, and a pitch of +20 takes it to -30. The clamp stops just short of
  // straight up or down, so the view cannot tip over.
  float tilt = std::clamp(SignedAngle(e.x) - pitch, -89.0f, 89.0f);  // +pitch looks up
  view.SetLocalEulerAngles({tilt, e.y, e.z});
  return true;
}

Outcome ScriptRunner::Look(const ScriptLine& line) {
  double v[2];
  std::string error;
  if (!Numbers(line, 0, 2, v, error) || !TurnView(static_cast<float>(v[0]), static_cast<float>(v[1]), error))
    return Outcome::Fail(error);
  return StepFrames(1);
}

Bounds VisibleBounds(GameObject& o);  // RunnerWorld.cpp

namespace {
// Within reach: this close (metres, over the floor) to the nearest point of
// what the player sees of the object; well inside the hand's reach.
constexpr float kReach = 1.0f;
// A floor point counts as reached this close (metres).
constexpr float kPointArrival = 0.2f;
// Blocked: no step closer than this within kBlockedSeconds.
constexpr float kProgress = 0.05f;
// Together with kProgress this makes an approach slower than about 0.03 m/s count as blocked.
constexpr float kBlockedSeconds = 1.5f;
}  // namespace

Outcome ScriptRunner::WalkTo(const ScriptLine& line) {
  size_t n = line.ArgCount();
  // The number of arguments picks the form: 2 or 4 mean a floor point given as x and z, other
  // counts an object. From 3 arguments on the last one is the timeout in seconds; otherwise it is
  // 30.
  bool toPoint = n == 2 || n == 4;
  double timeout = 30;
  if (n >= 3 && (!ParseNumber(line.Arg(n - 1), timeout) || timeout < 0)) return Outcome::Fail("bad timeout");
  if (toPoint) {
    double v[2];
    std::string error;
    if (!Numbers(line, 0, 2, v, error)) return Outcome::Fail(error);
    Vec2 target(v[0], v[1]);
    return Walk(
        [target](Vec2 at, Vec2& heading) {
          heading = target;
          return glm::length(target - at) - kPointArrival;
        },
        "(" + line.Arg(0).text + ", " + line.Arg(1).text + ")", static_cast<float>(timeout));
  }
  std::string error;
  GameObject* target = Resolve(line.Arg(0).text, error);
  if (!target) return Outcome::Fail(error);
  // The lambda runs over many frames, during which the object may be destroyed, so it holds a
  // handle instead of the pointer.
  Handle<GameObject> held(target);
  return Walk(
      [held](Vec2 at, Vec2& heading) {
        GameObject* o = held.Get();
        if (!o) return 0.0f;
        // Measured anew on each call, so a target that moves is followed.
        Bounds b = VisibleBounds(*o);
        // The nearest point of the object's floor rectangle.
        heading = Vec2(std::clamp(at.x, b.min.x, b.max.x), std::clamp(at.y, b.min.z, b.max.z));
        // With a box over x 4..6 and z 1..3 and the walker at (0, 2), heading is (4, 2) and 4 - 1
        // = 3 m are left. Inside the rectangle the distance is 0, so the result is -1 and the walk
        // ends.
        return glm::length(heading - at) - kReach;
      },
      "'" + target->Path() + "'", static_cast<float>(timeout));
}

// Steers the stick until remaining() returns 0 or less, the walker gets stuck or the timeout runs
// out. remaining() gets the walker's floor position (x, z), returns the metres left and must set
// heading to the point to walk towards.
Outcome ScriptRunner::Walk(const std::function<float(Vec2 at, Vec2& heading)>& remaining, const std::string& what,
                           float timeout) {
  Input& in = app_->GetInput();
  // Larger than a real distance, so the first measurement counts as progress and starts the clock.
  float best = 1e9f;
  double bestAt = Eng()->Time().time;
  bool blocked = false;
  std::string error;
  bool arrived = RunUntil(
      [&](std::string& d) {
        Camera* cam = Camera::Main();
        if (!cam) {
          d = "no camera is rendering the view";
          return false;
        }
        // The walker is the whole rig the view belongs to.
        GameObject* walker = cam->Owner()->Root();
        Vec3 p = walker->transform().Position();
        Vec2 at(p.x, p.z), heading;
        float left = remaining(at, heading);
        d = "'" + walker->Name() + "' is " + std::to_string(std::max(0.0f, left)) + " m short of " + what + " at (" +
            std::to_string(p.x) + ", " + std::to_string(p.z) + ")";
        if (left <= 0) return true;
        double now = Eng()->Time().time;
        // Only a gain of more than 5 cm restarts the clock, so jitter against a wall does not pass
        // for progress. From a best of 3.00 m, 2.97 changes nothing while 2.94 becomes the new
        // best.
        if (left < best - kProgress) {
          best = left;
          bestAt = now;
        } else if (now - bestAt > kBlockedSeconds) {
          // Returning true ends RunUntil early. The flag is what tells this end from an arrival.
          blocked = true;
          d = "blocked: " + d;
          return true;
        }
        Vec2 to = heading - at;
        float distance = glm::length(to);
        // Keeps the division by distance below away from zero.
        if (distance < 1e-4f) return true;
        Vec3 f = cam->transform().Forward();
        // A view straight up or down has no direction over the floor, so +z is used instead of
        // normalizing a zero vector.
        Vec2 fwd = glm::length(Vec2(f.x, f.z)) > 1e-4f ? glm::normalize(Vec2(f.x, f.z)) : Vec2(0, 1);
        // This is fwd turned a quarter to the right as seen from above: (0, 1) gives (1, 0).
        Vec2 right(fwd.y, -fwd.x);
        Vec2 dir = to / distance;
        // Slow down for the last metre so the stick does not overshoot.
        float speed = std::clamp(left + 0.3f, 0.3f, 1.0f);
        // Splits the world direction into stick axes relative to the view: looking along +z at a
        // target towards +x gives Horizontal 1 and Vertical 0 at full speed. With 0.2 m left the
        // speed is 0.5, and it does not fall below 0.3, so the walker does not stall before
        // arriving.
        in.SetVirtualAxis("Horizontal", glm::dot(dir, right) * speed, inputSource_);
        in.SetVirtualAxis("Vertical", glm::dot(dir, fwd) * speed, inputSource_);
        return false;
      },
      timeout, error);
  // Runs however the wait ended, and the extra frame lets the game see the stick at rest before
  // the next command.
  in.ReleaseVirtualAxis("Horizontal", inputSource_);
  in.ReleaseVirtualAxis("Vertical", inputSource_);
  StepFrames(1);
  // Must be tested before arrived, which is also true when the walk was given up as blocked.
  if (blocked) return Outcome::Fail(error);
  if (!arrived) return Outcome::Fail("did not arrive within " + std::to_string(timeout) + " s: " + error);
  return Outcome::Ok();
}

}  // namespace wr::playtest
