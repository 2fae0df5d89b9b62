#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/platform/Platform.h"

namespace wr {

class Engine;
class Input;
class PreferenceStore;
class RenderSystem;
class AudioSystem;
class UiSystem;

struct AppConfig {
  PlatformConfig platform;
  // Empty: the user's data folder (see UserDataFolder). Created at start;
  // Start() fails with a clear error when it cannot be.
  std::filesystem::path dataFolder;
  // 0: measure real frame time. Otherwise every frame lasts exactly this long
  // (tools and tests run deterministically at it).
  float fixedFrameTime = 0;
  std::string firstScene;
  // Seeds the engine's generator, which lays out the road's loot, the cars
  // at the lay-bys and every other chance of a run. The game binary draws a
  // fresh one per launch unless --seed names one; tools and tests keep this
  // fixed value so that a script plays the same road every time.
  uint64_t seed = 20261223;
};

// Assembles the engine for one run of the game: platform, renderer, audio,
// input, preference store and the scene runtime, then pumps frames.
// The game registers its scenes, templates and start-up hooks through the
// content function, the same for the game binary and the playtest tool.
class Application {
 public:
  using ContentFn = std::function<void(Application&)>;
  Application(AppConfig config, ContentFn registerContent);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // Creates everything and loads the first scene; false when nothing can run.
  bool Start();
  // One frame. False once the game asked to quit.
  bool Frame();
  // Frames until quit (or maxFrames > 0 frames), then Shutdown. Returns an exit code.
  int Run(int maxFrames = -1);
  // Quit as a player closing the app: quit callbacks, then the store is flushed.
  void Shutdown();
  // Stop without quit callbacks or flushes, like the system killing the app.
  void Kill();

  Engine& GetEngine() { return *engine_; }
  Input& GetInput() { return *input_; }
  Platform& GetPlatform() { return *platform_; }
  PreferenceStore& Prefs() { return *prefs_; }
  RenderSystem* Render() { return render_; }
  AudioSystem* Audio() { return audio_; }
  UiSystem* Ui() { return ui_; }
  const AppConfig& Config() const { return config_; }
  std::filesystem::path DataFolder() const { return dataFolder_; }

  // F12: the next frame goes to DataFolder()/screenshots/.
  void TakeScreenshot(std::filesystem::path path = {});
  // Whether the screenshot taken last was written whole.
  bool LastScreenshotSaved() const;
  float LastFrameTime() const { return lastFrameTime_; }

 private:
  void SyncScreen();
  void PollDeviceInsets();
  int insetPollFrames_ = 0;
  AppConfig config_;
  ContentFn content_;
  std::filesystem::path dataFolder_;
  std::unique_ptr<Platform> platform_;
  std::shared_ptr<Input> input_;
  std::shared_ptr<PreferenceStore> prefs_;
  std::unique_ptr<Engine> engine_;
  RenderSystem* render_ = nullptr;
  AudioSystem* audio_ = nullptr;
  UiSystem* ui_ = nullptr;
  double lastClock_ = 0;
  float lastFrameTime_ = 0;
  bool started_ = false;
  bool stopped_ = false;
};

// Registers every engine module's component types (idempotent).
void RegisterEngineLibraries();

}  // namespace wr
