#include "engine/app/Application.h"

#include <chrono>
#include <ctime>

#include "engine/app/DevTools.h"
#include "engine/audio/components/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/HostLink.h"
#include "engine/app/SimulatedCutout.h"
#include <cstdio>
#include <limits>
#include "engine/physics/Physics.h"
#include "engine/platform/DataFolder.h"
#include "engine/render/components/RenderSystem.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Screen.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/UiLibrary.h"
#include "engine/ui/UiSystem.h"

namespace wr {

void RegisterEngineLibraries() {
  RegisterRenderLibrary();
  RegisterAudioLibrary();
  RegisterPhysicsLibrary();
  RegisterUiLibrary();
}

Application::Application(AppConfig config, ContentFn registerContent)
    : config_(std::move(config)), content_(std::move(registerContent)) {}

Application::~Application() {
  if (started_ && !stopped_) Shutdown();
  // The engine's scenes hold components that talk to the services; drop it first.
  engine_.reset();
}

bool Application::Start() {
  // The data folder first: a game that cannot keep its saves says so now,
  // not at the first flush after the player's progress was made.
  std::string error;
  if (!config_.dataFolder.empty()) {
    dataFolder_ = config_.dataFolder;
  } else if (auto dir = UserDataFolder(error)) {
    dataFolder_ = *dir;
  } else {
    Log::Error("App: " + error);
    return false;
  }
  if (!EnsureDataFolder(dataFolder_, error)) {
    Log::Error("App: " + error);
    return false;
  }
  platform_ = CreatePlatform(config_.platform);

  engine_ = std::make_unique<Engine>(EngineConfig{config_.seed});
  RegisterEngineLibraries();
  input_ = std::make_shared<Input>();
  engine_->SetService(input_);
  prefs_ = std::make_shared<PreferenceStore>(dataFolder_);
  engine_->SetService(prefs_);
  engine_->SetService(std::make_shared<Screen>());
  // The platform outlives the engine; game code reaches the quality level and
  // resolution through this non-owning service.
  engine_->SetService(std::shared_ptr<Platform>(platform_.get(), [](Platform*) {}));
  engine_->SetService<HostLink>(CreatePlatformHostLink());
  engine_->Time().targetFrameRate = static_cast<int>(config_.platform.targetFps);

  std::shared_ptr<Renderer> renderer;
  if (platform_->HasGlContext()) {
    renderer = CreateGlRenderer();
    if (!renderer->Init()) {
      Log::Error("App: the GLES 3 renderer could not start; running without graphics");
      renderer = CreateNullRenderer();
    }
  } else {
    renderer = CreateNullRenderer();
  }
  InstallPhysics(*engine_);
  ui_ = engine_->AddSystem(std::make_unique<UiSystem>());
  render_ = engine_->AddSystem(std::make_unique<RenderSystem>(renderer));
  // The UI lays out and batches before the renderer (its order is lower); its
  // batches are drawn over every camera pass.
  render_->AddOverlay([this](FrameData& frame) {
    const auto& batches = ui_->Batches();
    frame.ui.insert(frame.ui.end(), batches.begin(), batches.end());
  });
  // Collider outlines, drawn while physics debug drawing is on (developer key F2).
  render_->SetDebugLineSource([](std::vector<RenderSystem::DebugSegment>& out) {
    if (!Physics::DebugDrawEnabled()) return;
    for (const DebugLine& l : Physics::DebugLines()) out.push_back({l.from, l.to, l.color});
  });
  // Developer keys (F1 free camera, F3 overlay, ...): keyboard only, never reachable by touch.
  engine_->AddSystem(std::make_unique<DevTools>());
  bool headless = platform_->ActiveMode() == PlatformConfig::Headless;
  audio_ = engine_->AddSystem(std::make_unique<AudioSystem>(CreateAudioDevice(headless)));
  SyncScreen();

  engine_->RunStartupHooks(StartupPhase::ProcessStart);
  if (content_) content_(*this);
  if (const DeviceProfile* device = platform_->SimulatedDevice()) AddSimulatedCutout(*engine_, *device);
  engine_->RunStartupHooks(StartupPhase::BeforeFirstSceneLoad);
  std::string first = config_.firstScene;
  if (first.empty()) {
    auto names = engine_->Scenes().SceneNames();
    if (names.empty()) {
      Log::Error("App: no scenes are registered");
      return false;
    }
    first = names.front();
  }
  if (!engine_->Scenes().LoadSceneImmediate(first)) return false;
  engine_->RunStartupHooks(StartupPhase::AfterFirstSceneLoad);
  lastClock_ = platform_->NowSeconds();
  // Input raised from here on (tools, the first touches) belongs to the first frame.
  input_->EndEventPump();
  started_ = true;
  Log::Info("App: started in " + std::string(ModeName(platform_->ActiveMode())) + " mode, data in " +
            dataFolder_.string());
  return true;
}

void Application::SyncScreen() {
  Screen& s = *engine_->Service<Screen>();
  s.width = platform_->Width();
  s.height = platform_->Height();
  PixelRect safe = platform_->SafeArea();
  // Platform rects are top-left based; game code reads bottom-left like touches.
  s.safeArea = Vec4(safe.x, s.height - (safe.y + safe.height), safe.width, safe.height);
  s.mobile = platform_->IsMobile();
  PixelSize native = platform_->NativeDisplaySize();
  s.nativeWidth = native.width;
  s.nativeHeight = native.height;
  s.qualityLevel = platform_->QualityLevel();
  if (ui_) ui_->SetScreenSize(s.width, s.height);
}

void Application::PollDeviceInsets() {
  // The system reports cut-outs once the window is attached and again on
  // rotation; asking twice a second is plenty and costs one host call.
  HostLink* host = engine_->Service<HostLink>();
  if (!host || !host->HasHost() || insetPollFrames_-- > 0) return;
  insetPollFrames_ = 30;
  std::optional<std::string> reply = host->CallString("getSafeInsets");
  if (!reply) {
    // An activity without the method answers the same every time: stop asking.
    insetPollFrames_ = std::numeric_limits<int>::max();
    return;
  }
  SafeInsets in;
  if (std::sscanf(reply->c_str(), "%d,%d,%d,%d", &in.left, &in.top, &in.right, &in.bottom) != 4) {
    Log::Warning("App: host safe insets '" + *reply + "' are not left,top,right,bottom");
    return;
  }
  if (in == platform_->DeviceInsets()) return;
  platform_->SetDeviceInsets(in);
  SyncScreen();
}

bool Application::Frame() {
  if (!started_ || stopped_) return false;
  PlatformEvents events;
  input_->BeginFrame();
  platform_->PumpEvents(*input_, events);
  if (events.resized) SyncScreen();
  PollDeviceInsets();
  if (events.paused) engine_->ApplicationPause(true);
  if (events.resumed) engine_->ApplicationPause(false);

  double now = platform_->NowSeconds();
  float dt = config_.fixedFrameTime > 0 ? config_.fixedFrameTime : static_cast<float>(now - lastClock_);
  lastClock_ = now;
  lastFrameTime_ = dt;
  if (input_->GetKeyDown(Key::F12)) TakeScreenshot();
  // Host notices queued by the host's threads since the last frame run here,
  // between frames, on the main thread.
  if (HostLink* host = engine_->Service<HostLink>()) host->DeliverNotices();
  engine_->RunFrame(dt);
  platform_->SwapBuffers();
  if (events.quitRequested || engine_->QuitRequested()) {
    Shutdown();
    return false;
  }
  return true;
}

int Application::Run(int maxFrames) {
  if (!started_ && !Start()) return 1;
  int frames = 0;
  while (Frame()) {
    if (maxFrames > 0 && ++frames >= maxFrames) {
      Shutdown();
      break;
    }
  }
  return 0;
}

void Application::Shutdown() {
  if (stopped_ || !engine_) return;
  engine_->ApplicationQuit();
  if (prefs_) prefs_->Flush();
  stopped_ = true;
  Log::Info("App: quit");
}

void Application::Kill() { stopped_ = true; }

bool Application::LastScreenshotSaved() const { return render_ && render_->LastScreenshotSaved(); }

void Application::TakeScreenshot(std::filesystem::path path) {
  if (path.empty()) {
    std::time_t t = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&t));
    path = dataFolder_ / "screenshots" / (std::string("wasteland-") + stamp + "-" +
                                           std::to_string(engine_->Time().frameCount) + ".png");
  }
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  render_->RequestScreenshot(path);
}

}  // namespace wr
