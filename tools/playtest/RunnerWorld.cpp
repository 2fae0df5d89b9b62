// World commands of the playtest runner: aiming, placement, screenshots and
// frame-time benchmarks.
#include <algorithm>
#include <cmath>
#include <ctime>
#include <filesystem>

#include "engine/app/Application.h"
#include "engine/render/components/Camera.h"
#include "engine/render/components/MeshRenderer.h"
#include "engine/render/components/RenderSystem.h"
#include "engine/core/Clock.h"
#include "engine/scene/Engine.h"
#include "tools/playtest/FrameProbe.h"
#include "tools/playtest/ScriptRunner.h"
#ifdef WR_PLAYTEST_PHYSICS
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#endif

namespace wr::playtest {
namespace {


// Aims the view, places and clones objects, saves screenshots and measures frame times for script
// lines. Face and Aim share a feedback loop: work out the yaw and pitch from the camera to the
// target, hand them to TurnView, run a frame and look again. Face is done when the angles are
// small, Aim when the centre ray hits the target. Pose, Teleport and Spawn write to the scene
// directly, and of these only Pose runs frames itself. Bench steps the game, sorts the timings it
// collected and returns them as text.
float WrapDegrees(float d) {
  // Brings an angle into -180..180 so that a turn goes the short way round: 350 becomes -10 and
  // -190 becomes 170. std::fmod keeps the sign of its input, which is why a negative remainder
  // gets 360 added.
  d = std::fmod(d + 180.0f, 360.0f);
  return (d < 0 ? d + 360.0f : d) - 180.0f;
}

}  // namespace

// What the player sees of an object: the box around its active renderers
// (children included); its colliders when it draws nothing; else its position.
Bounds VisibleBounds(GameObject& o) {
  Bounds b;
  for (MeshRenderer* r : o.GetComponentsInChildren<MeshRenderer>(false))
    if (r->Enabled()) b.Encapsulate(r->WorldBounds());
#ifdef WR_PLAYTEST_PHYSICS
  // b.valid is still false when no renderer added a box, and that is what lets the next source
  // have its turn.
  if (!b.valid)
    for (Collider* c : o.GetComponentsInChildren<Collider>(false)) b.Encapsulate(c->WorldBounds());
#endif
  // Gives a box that is a single point, so callers can use its centre and edges without a special
  // case.
  if (!b.valid) b.Encapsulate(o.transform().Position());
  return b;
}

Outcome ScriptRunner::Face(const ScriptLine& line) {
  std::string error;
  GameObject* target = Resolve(line.Arg(0).text, error);
  if (!target) return Outcome::Fail(error);
  float yaw = 0, pitch = 0;
  // The view settles over a few frames (a controller eases, the rig moves).
  for (int attempt = 0; attempt < 30; ++attempt) {
    Camera* cam = Camera::Main();
    if (!cam) return Outcome::Fail("no camera is rendering the view");
    // Camera and bounds are read again on each attempt, since both can move while the view turns.
    Vec3 d = VisibleBounds(*target).Center() - cam->transform().Position();
    // A zero vector has no direction and could not be normalized below.
    if (glm::length(d) < 1e-4f) return Outcome::Fail("the view is inside '" + target->Path() + "'");
    d = glm::normalize(d);
    Vec3 f = glm::normalize(cam->transform().Forward());
    // Headings are measured from +z towards +x. The difference of two can exceed half a turn: 170
    // - (-170) = 340, which wraps to -20.
    yaw = WrapDegrees(glm::degrees(std::atan2(d.x, d.z) - std::atan2(f.x, f.z)));
    // For a unit vector the arcsine of y is its elevation. The clamp absorbs rounding just above
    // 1, for which std::asin would return NaN.
    pitch = glm::degrees(std::asin(std::clamp(d.y, -1.0f, 1.0f)) - std::asin(std::clamp(f.y, -1.0f, 1.0f)));
    // Checked before turning, so a view already within a quarter of a degree both ways succeeds
    // without running a frame.
    if (std::fabs(yaw) < 0.25f && std::fabs(pitch) < 0.25f) return Outcome::Ok();
    if (!TurnView(yaw, pitch, error)) return Outcome::Fail(error);
    if (!Step()) return Outcome::Fail("the game is not running");
  }
  return Outcome::Fail("the view did not settle on '" + target->Path() + "' (still " + std::to_string(yaw) +
                       " degrees across, " + std::to_string(pitch) + " up)");
}

// Takes the rig, its position x, y, z, then yaw and pitch in degrees. The numbers are all parsed
// before the rig is touched, so a bad one leaves it as it was.
Outcome ScriptRunner::Pose(const ScriptLine& line) {
  std::string error;
  GameObject* rig = Resolve(line.Arg(0).text, error);
  if (!rig) return Outcome::Fail(error);
  double v[5];
  for (int i = 0; i < 5; ++i)
    if (!ParseNumber(line.Arg(1 + i), v[i])) return Outcome::Fail("'" + line.Arg(1 + i).text + "' is not a number");
  Camera* cam = rig->GetComponentInChildren<Camera>(true);
  GameObject* eyes = cam ? cam->Owner() : nullptr;
  // A look controller keeps its own angles and reads the pose back when it
  // is enabled, so the rig is posed while inactive.
  bool wasActive = rig->ActiveSelf();
  if (wasActive) rig->SetActive(false);
  rig->transform().SetPosition(Vec3(v[0], v[1], v[2]));
  rig->transform().SetEulerAngles(Vec3(0, static_cast<float>(v[3]), 0));
  // The rig takes the yaw and the camera below it the pitch, negated because a positive x angle
  // looks down. A camera on the rig itself is skipped, since these angles would overwrite the yaw
  // just set.
  if (eyes && eyes != rig) eyes->transform().SetLocalEulerAngles(Vec3(static_cast<float>(-v[4]), 0, 0));
  // A rig that was inactive before stays inactive.
  if (wasActive) rig->SetActive(true);
  return StepFrames(2);
}

Outcome ScriptRunner::Aim(const ScriptLine& line) {
#ifdef WR_PLAYTEST_PHYSICS
  std::string error;
  GameObject* target = Resolve(line.Arg(0).text, error);
  if (!target) return Outcome::Fail(error);
  // Keeps what the last ray hit, for the message if every attempt misses.
  std::string seen = "nothing";
  // Moving things (and the view settling) may need a few corrections.
  for (int attempt = 0; attempt < 5; ++attempt) {
    Camera* cam = Camera::Main();
    if (!cam) return Outcome::Fail("no camera is rendering the view");
    Vec3 point = target->transform().Position();
    // The ray below tests colliders, so the aim is at the centre of a collider rather than at what
    // is drawn. A target without one is aimed at by its position.
    if (auto* col = target->GetComponentInChildren<Collider>(true)) {
      Bounds b = col->WorldBounds();
      point = (b.min + b.max) * 0.5f;
    }
    Vec3 d = point - cam->transform().Position();
    if (glm::length(d) < 1e-4f) return Outcome::Fail("the view is inside '" + target->Path() + "'");
    d = glm::normalize(d);
    Vec3 f = cam->transform().Forward();
    float yaw = glm::degrees(std::atan2(d.x, d.z) - std::atan2(f.x, f.z));
    float pitch = glm::degrees(std::asin(std::clamp(d.y, -1.0f, 1.0f)) - std::asin(std::clamp(f.y, -1.0f, 1.0f)));
    if (!TurnView(WrapDegrees(yaw), pitch, error)) return Outcome::Fail(error);
    if (!Step()) return Outcome::Fail("the game is not running");
    // The main camera may have changed or gone during the step, so the earlier pointer is not used
    // again.
    cam = Camera::Main();
    if (!cam) return Outcome::Fail("no camera is rendering the view");
    RaycastHit hit;
    if (Physics::Raycast(cam->ViewportPointToRay({0.5f, 0.5f}), 1e6f, hit)) {
      GameObject* o = hit.collider ? hit.collider->Owner() : nullptr;
      GameObject* body = hit.rigidbody ? hit.rigidbody->Owner() : nullptr;
      // The target may be a parent of the collider that was hit, or carry the rigidbody that
      // collider belongs to; both count as a hit.
      if ((o && o->IsChildOf(target)) || body == target) return Outcome::Ok();
      seen = o ? "'" + o->Path() + "'" : "an unknown collider";
    } else {
      seen = "nothing";
    }
  }
  return Outcome::Fail("the view's centre ray hits " + seen + ", not '" + target->Path() + "'");
#else
  (void)line;
  return Outcome::Fail("this build has no physics module");
#endif
}

Outcome ScriptRunner::Teleport(const ScriptLine& line) {
  std::string error;
  GameObject* o = Resolve(line.Arg(0).text, error);
  double v[3];
  for (int i = 0; i < 3; ++i)
    if (!ParseNumber(line.Arg(1 + i), v[i])) return Outcome::Fail("'" + line.Arg(1 + i).text + "' is not a number");
  // The lookup ran first but is checked after the numbers, so a bad number is reported ahead of an
  // unknown object.
  if (!o) return Outcome::Fail(error);
  // Physics notices the moved transform and resets the body's interpolation.
  o->transform().SetPosition(Vec3(v[0], v[1], v[2]));
  // No frame runs here, so the game reacts to the move when a later command steps it.
  return Outcome::Ok();
}

Outcome ScriptRunner::Spawn(const ScriptLine& line) {
  double v[3];
  for (int i = 0; i < 3; ++i)
    if (!ParseNumber(line.Arg(1 + i), v[i])) return Outcome::Fail("'" + line.Arg(1 + i).text + "' is not a number");
  Engine& e = *Eng();
  GameObject* tmpl = e.GetResources().LoadTemplate(line.Arg(0).text);
  if (!tmpl) return Outcome::Fail("no template at resource path '" + line.Arg(0).text + "'");
  // Quat takes w first, so (1, 0, 0, 0) means no rotation.
  GameObject* copy = e.Instantiate(tmpl, Vec3(v[0], v[1], v[2]), Quat(1, 0, 0, 0));
  if (!copy) return Outcome::Fail("'" + line.Arg(0).text + "' could not be cloned");
  // The path goes into the result so that a reader of the log can tell which object was made.
  return {Outcome::Done, "spawned " + copy->Path()};
}

Outcome ScriptRunner::Screenshot(const ScriptLine& line) {
  std::filesystem::path path = line.Arg(0).text;
  // With an error code the filesystem calls report trouble through ec instead of throwing, so a
  // file that does not exist yet is no problem.
  std::error_code ec;
  std::filesystem::remove(path, ec);  // the check below must see this frame's file
  app_->TakeScreenshot(path);
  // The request is carried out while a frame runs, so the file can be looked for only after this
  // step.
  if (Outcome o = StepFrames(1); o.kind == Outcome::Failed) return o;
  if (!std::filesystem::exists(path, ec))
    return Outcome::Fail("no image was written to " + path.string() +
                         " (a headless run has no renderer; drop --headless)");
  return {Outcome::Done, "screenshot " + path.string()};
}

Outcome ScriptRunner::Bench(const ScriptLine& line) {
  double seconds = 0;
  ParseNumber(line.Arg(0), seconds);
  Engine& e = *Eng();
  // Installed by the first bench and kept for later ones. It stays null when the install gives
  // nothing, and the ui row then reads n/a.
  if (!probe_) probe_ = FrameProbe::Install(e);
  // The phases are the engine's own timings (wall clock inside RunFrame).
  // "frame wall" and "frame cpu" are measured around the whole frame,
  // buffer swap included: wall time as a player waits for it, and CPU time
  // of the whole process, the renderer's worker threads included.
  enum { Update, Fixed, Physics, Late, Ui, Render, Total, Wall, Cpu, Count };
  const char* names[Count] = {"update", "fixed update", "physics", "late update", "ui",
                              "render", "frame",        "frame wall", "frame cpu"};
  std::vector<double> samples[Count];
  // At least one frame is measured, so the sample lists are never empty when the median and
  // maximum are read below.
  int frames = std::max(1, FramesFor(static_cast<float>(seconds)));
  auto at = [&](FramePhase p) { return e.PhaseTimes()[static_cast<size_t>(p)]; };
  double cpuTotal = 0, wallTotal = 0;
  // "bench S THROTTLE STEER" measures while the driving controls are held.
  double drive[2] = {0, 0};
  // words includes the command itself, so 4 words mean seconds, throttle and steering.
  const bool driving = line.words.size() >= 4;
  // "bench S THROTTLE lane=Z" steers like a driver keeping to the line z = Z.
  const bool keepLane = driving && line.Arg(2).text.rfind("lane=", 0) == 0;
  double lane = 0;
  if (keepLane) {
    // Works on a copy of the word, so the script line keeps its text. Dropping the 5 characters of
    // "lane=" turns "lane=12.5" into 12.5.
    Word z = line.Arg(2);
    z.text = z.text.substr(5);
    if (!ParseNumber(line.Arg(1), drive[0]) || !ParseNumber(z, lane))
      return Outcome::Fail("bench: throttle and lane must be numbers");
    app_->GetInput().SetVirtualAxis("Vertical", static_cast<float>(drive[0]), inputSource_);
  } else if (driving) {
    if (!ParseNumber(line.Arg(1), drive[0]) || !ParseNumber(line.Arg(2), drive[1]))
      return Outcome::Fail("bench: throttle and steering must be numbers");
    app_->GetInput().SetVirtualAxis("Vertical", static_cast<float>(drive[0]), inputSource_);
    app_->GetInput().SetVirtualAxis("Horizontal", static_cast<float>(drive[1]), inputSource_);
  }
  for (int i = 0; i < frames; ++i) {
    // Steering is set before the clocks are read, so its cost is not counted in the frame.
    if (keepLane) app_->GetInput().SetVirtualAxis("Horizontal", LaneSteer(static_cast<float>(lane)), inputSource_);
    double wall0 = WallSeconds(), cpu0 = ProcessCpuSeconds();
    if (!Step()) return Outcome::Fail("the game is not running");
    double wall = WallSeconds() - wall0, cpu = ProcessCpuSeconds() - cpu0;
    wallTotal += wall;
    cpuTotal += cpu;
    double ui = probe_ ? probe_->UiSeconds() : 0;
    samples[Update].push_back(at(FramePhase::Update) + at(FramePhase::FrameRoutines));
    samples[Fixed].push_back(at(FramePhase::FixedUpdate) + at(FramePhase::FixedRoutines));
    samples[Physics].push_back(at(FramePhase::Simulate) + at(FramePhase::Triggers));
    samples[Late].push_back(at(FramePhase::LateUpdate));
    samples[Ui].push_back(ui);
    // UI time is part of the render phase, so it is taken out to avoid counting it in both rows: 6
    // ms of render with 2 ms of UI gives 4 and 2. The floor of 0 covers small differences between
    // the two measurements.
    samples[Render].push_back(std::max(0.0, at(FramePhase::Render) - ui));
    double total = 0;
    // Adds up all phases, including those without a row of their own, so it can exceed the sum of
    // the rows above it.
    for (double t : e.PhaseTimes()) total += t;
    samples[Total].push_back(total);
    samples[Wall].push_back(wall);
    samples[Cpu].push_back(cpu);
  }
  if (driving) {
    app_->GetInput().ReleaseVirtualAxis("Vertical", inputSource_);
    app_->GetInput().ReleaseVirtualAxis("Horizontal", inputSource_);
  }
  std::string text = "bench " + std::to_string(frames) + " frames (ms: median / p99 / max)";
  for (int k = 0; k < Count; ++k) {
    auto& s = samples[k];
    std::sort(s.begin(), s.end());
    double median = s[s.size() / 2];
    // Nearest rank: with 150 samples ceil(148.5) - 1 = 148, the second largest. A single sample
    // gives index 0.
    double p99 = s[std::min(s.size() - 1, static_cast<size_t>(std::ceil(0.99 * s.size())) - 1)];
    char buf[96];
    if (k == Ui && !probe_) std::snprintf(buf, sizeof buf, "\n  %-12s n/a (no UI system)", names[k]);
    else std::snprintf(buf, sizeof buf, "\n  %-12s %8.3f / %8.3f / %8.3f", names[k], median * 1e3, p99 * 1e3, s.back() * 1e3);
    text += buf;
  }
  char buf[128];
  // Processor time is summed over threads, so the share can pass 100: 3 s of CPU in 2 s of wall
  // time is 150 %. The checks on wallTotal avoid dividing by zero.
  std::snprintf(buf, sizeof buf, "\n  %.1f fps over %.2f s of wall time; process CPU %.2f s (%.0f %% of one core)",
                wallTotal > 0 ? frames / wallTotal : 0.0, wallTotal, cpuTotal,
                wallTotal > 0 ? 100.0 * cpuTotal / wallTotal : 0.0);
  text += buf;
  return {Outcome::Done, text};
}

}  // namespace wr::playtest
