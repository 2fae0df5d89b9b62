/*
 * Polls the function keys at the start of a frame and switches debugging aids on or off. Key
 * presses change either engine state (time scale, collider outlines) or the tool's own state (fly
 * camera, overlay). After the keys are handled, the same call moves the fly camera and refreshes
 * the overlay if they are active. Camera and overlay objects are held through handles that are
 * asked again on use, so a missing object reads as absent.
 */
#include "engine/app/DevTools.h"

#include <algorithm>
#include <cstdio>
#include <functional>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/components/Camera.h"
#include "engine/render/components/RenderSystem.h"
#include "engine/ui/UiBuild.h"

namespace wr {
namespace {

// Writes one line per object, parent before children, with two spaces of indent per level. An
// object at depth 2 is indented by four spaces, followed by its name and its component types.
void LogTree(GameObject& o, int depth) {
  std::string line = "Dev: " + std::string(depth * 2, ' ') + o.Name() + (o.ActiveSelf() ? "" : " [inactive]");
  for (auto& c : o.Components()) line += " " + (c->Type() ? c->Type()->name : std::string("?"));
  Log::Info(line);
  for (auto& ch : o.Children()) LogTree(*ch, depth + 1);
}

}  // namespace

void DevTools::OnFrameBegin() {
  Engine& engine = Engine::Current();
  Input* input = engine.Service<Input>();
  // Without an input service the whole tick is skipped, including camera movement and overlay
  // refresh.
  if (!input) return;
  TimeState& time = engine.Time();
  // Real time: the tools keep working while the game is paused.
  float dt = time.unscaledDeltaTime;
  if (input->GetKeyDown(Key::F1)) ToggleFlyCamera(engine);
  if (input->GetKeyDown(Key::F2)) {
    Physics::SetDebugDrawEnabled(!Physics::DebugDrawEnabled());
    Log::Info(std::string("Dev: collider outlines ") + (Physics::DebugDrawEnabled() ? "on" : "off"));
  }
  if (input->GetKeyDown(Key::F3)) {
    overlay_ = !overlay_;
    // Clock and frame count restart together, because the frame rate is their quotient.
    overlayClock_ = 0;
    overlayFrames_ = 0;
    if (!overlay_) {
      // The empty text also makes RefreshOverlay build a line at once when the overlay is next
      // switched on, instead of waiting half a second.
      overlayText_.clear();
      if (GameObject* o = overlayObject_.Get()) GameObject::Destroy(o);
      overlayObject_ = nullptr;
    }
  }
  if (input->GetKeyDown(Key::F4))
    for (Scene* s : engine.Scenes().LoadedScenes())
      for (auto& r : s->Roots()) LogTree(*r, 0);
  if (input->GetKeyDown(Key::F5)) {
    if (time.timeScale > 0) {
      // Remembers the running scale so that resuming restores it: pausing at 0.25 stores 0.25, and
      // the next press sets 0.25 again, not 1.
      pausedScale_ = time.timeScale;
      time.timeScale = 0;
    } else {
      time.timeScale = pausedScale_ > 0 ? pausedScale_ : 1;
    }
    Log::Info(std::string("Dev: time ") + (time.timeScale > 0 ? "running" : "paused"));
  }
  if (input->GetKeyDown(Key::F6)) {
    // The equality tests are exact because 1, 0.25 and 4 have exact float values. Any other scale
    // falls through to 1, so pressing this while paused at 0 resumes at normal speed.
    time.timeScale = time.timeScale == 1 ? 0.25f : time.timeScale == 0.25f ? 4.0f : 1.0f;
    Log::Info("Dev: time scale " + std::to_string(time.timeScale));
  }
  if (fly_.Get()) MoveFlyCamera(*input, dt);
  if (overlay_) RefreshOverlay(engine, dt);
}

void DevTools::ToggleFlyCamera(Engine& engine) {
  if (GameObject* fly = fly_.Get()) {
    GameObject::Destroy(fly);
    fly_.Reset();
    Log::Info("Dev: debug camera off");
    return;
  }
  // Starts where the game's view is and draws over it; game code keeps
  // using its own camera (this one is not tagged MainCamera).
  Camera* main = Camera::Main();
  // Created in the persistent scene so that the debug camera outlives a scene change. Without a
  // main camera it keeps its default pose and field of view.
  GameObject* fly = engine.Scenes().Persistent().CreateObject("DevFlyCamera");
  if (main) fly->transform().SetPositionAndRotation(main->transform().Position(), main->transform().Rotation());
  Camera* cam = fly->AddComponent<Camera>();
  if (main) cam->fieldOfView = main->fieldOfView;
  cam->depth = 1000;
  fly_ = fly;
  Log::Info("Dev: debug camera on");
}

void DevTools::MoveFlyCamera(Input& in, float dt) {
  Transform& t = fly_->transform();
  // Distance for this frame: 6 units per second, or 30 with Shift held.
  float speed = (in.GetKey(Key::LeftShift) ? 30.0f : 6.0f) * dt;
  Vec3 move(0);
  if (in.GetKey(Key::W)) move.z += 1;
  if (in.GetKey(Key::S)) move.z -= 1;
  if (in.GetKey(Key::D)) move.x += 1;
  if (in.GetKey(Key::A)) move.x -= 1;
  if (in.GetKey(Key::E)) move.y += 1;
  if (in.GetKey(Key::Q)) move.y -= 1;
  t.Translate(t.TransformDirection(move) * speed);
  float turn = 90.0f * dt;
  Vec3 e = t.EulerAngles();
  // Maps the pitch from 0..360 to a signed angle so that the clamp below works. A view 10 degrees
  // above the horizon may read as 350; unmapped, it would be clamped to 89 and snap the view
  // downwards.
  float pitch = e.x > 180 ? e.x - 360 : e.x;
  if (in.GetKey(Key::LeftArrow)) e.y -= turn;
  if (in.GetKey(Key::RightArrow)) e.y += turn;
  if (in.GetKey(Key::UpArrow)) pitch -= turn;
  if (in.GetKey(Key::DownArrow)) pitch += turn;
  if (in.GetMouseButton(1)) {
    // Mouse movement is already an amount per frame, so unlike the arrow keys it is not scaled by
    // dt.
    e.y += in.MouseDelta().x * 0.2f;
    pitch += in.MouseDelta().y * 0.2f;
  }
  // Stopping one degree short of vertical avoids the pole, where yaw and roll can no longer be
  // told apart. Roll is forced to 0 to keep the horizon level.
  t.SetEulerAngles({std::clamp(pitch, -89.0f, 89.0f), e.y, 0});
}

void DevTools::RefreshOverlay(Engine& engine, float dt) {
  overlayClock_ += dt;
  ++overlayFrames_;
  // Frames are gathered for half a second between refreshes, which keeps the numbers readable.
  // Empty text means nothing has been shown yet, so the first call goes straight through.
  if (overlayClock_ < 0.5f && !overlayText_.empty()) return;
  // Adds up the given phases and converts seconds to milliseconds.
  auto ms = [&](std::initializer_list<FramePhase> phases) {
    double s = 0;
    for (FramePhase p : phases) s += engine.PhaseTimes()[static_cast<size_t>(p)];
    return s * 1000.0;
  };
  RenderSystem* render = engine.System<RenderSystem>();
  // Average over the gathered window: 30 frames in 0.5 seconds give 60 fps. A zero clock gives 0
  // instead of a division by zero.
  float fps = overlayClock_ > 0 ? static_cast<float>(overlayFrames_) / overlayClock_ : 0;
  char buf[256];
  std::snprintf(buf, sizeof buf,
                "%.0f fps | update %.2f ms, physics %.2f ms, late %.2f ms, render %.2f ms | draw calls %d", fps,
                ms({FramePhase::Update, FramePhase::FrameRoutines, FramePhase::FixedUpdate, FramePhase::FixedRoutines}),
                ms({FramePhase::Simulate, FramePhase::Triggers}), ms({FramePhase::LateUpdate}), ms({FramePhase::Render}),
                render ? render->LastStats().drawCalls : 0);
  overlayText_ = buf;
  ShowOverlay(engine);
  overlayClock_ = 0;
  overlayFrames_ = 0;
}

}  // namespace wr

namespace wr {

// A strip along the top of the screen over everything else; it lives in the
// persistent scene so that it survives scene loads.
void DevTools::ShowOverlay(Engine& engine) {
  Text* label = overlayLabel_.Get();
  // The widgets are built on first use and again whenever the label handle comes back empty. With
  // no active scene nothing is built, and the next refresh half a second later tries again.
  if (!label) {
    Scene* scene = engine.Scenes().ActiveScene();
    if (!scene) return;
    Canvas* canvas = ui_build::CreateCanvas(*scene, "DevOverlay", 32000);
    GameObject& root = canvas->gameObject();
    engine.Scenes().DontDestroyOnLoad(&root);
    Image* strip = ui_build::CreateImage(root, "Strip", Color(0, 0, 0, 0.6f));
    strip->SetRaycastTarget(false);
    // Anchored to both top corners, so the strip spans the full width and hangs 44 units down from
    // the top edge.
    strip->gameObject().GetComponent<RectTransform>()->Set(Vec2(0, 1), Vec2(1, 1), Vec2(0.5f, 1), Vec2(0),
                                                          Vec2(0, 44));
    label = ui_build::CreateText(strip->gameObject(), "Stats", "", 26, Vec2(0));
    // Fills the strip but is 24 units narrower, which leaves a margin of 12 on the left and right.
    label->gameObject().GetComponent<RectTransform>()->Set(Vec2(0), Vec2(1), Vec2(0.5f), Vec2(0), Vec2(-24, 0));
    label->SetAlignment(TextAlign::MiddleLeft);
    label->SetRaycastTarget(false);
    overlayObject_ = &root;
    overlayLabel_ = label;
  }
  label->SetText(overlayText_);
}

}  // namespace wr
