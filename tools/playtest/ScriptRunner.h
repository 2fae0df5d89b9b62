#pragma once
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app/Application.h"
#include "engine/scene/Fields.h"
#include "tools/playtest/Commands.h"
#include "tools/playtest/ScriptParser.h"

namespace wr {
class Engine;
class GameObject;
}  // namespace wr

namespace wr::playtest {

class FrameProbe;

// What one command came to. Expectations (expect, until, scene) count as
// passed or failed; other commands only count when they could not be done.
struct Outcome {
  enum Kind { Done, Passed, Failed } kind = Done;
  std::string message;
  static Outcome Ok() { return {}; }
  static Outcome Pass(std::string m = {}) { return {Passed, std::move(m)}; }
  static Outcome Fail(std::string m) { return {Failed, std::move(m)}; }
};

// Runs playtest scripts against a running Application: the command
// interpreter behind wasteland-playtest, usable on any content function.
// Every frame lasts the configured fixed frame time (1/60 s when unset).
class ScriptRunner {
 public:
  ScriptRunner(AppConfig config, Application::ContentFn content, std::ostream& out);
  ~ScriptRunner();
  ScriptRunner(const ScriptRunner&) = delete;
  ScriptRunner& operator=(const ScriptRunner&) = delete;

  // Starts the game; false (with a message on the output) when it cannot run.
  bool Start();
  // Parses and runs a script, prints one line per failure and finally
  // "N passed, M failed". Returns the exit code: 0 when every expectation held.
  int Run(std::string_view script, std::string_view sourceName);
  // One command line, for tests and interactive use.
  Outcome RunLine(std::string_view line);

  int PassedCount() const { return passed_; }
  int FailedCount() const { return failed_; }
  Application* App() { return app_.get(); }
  float FrameTime() const { return config_.fixedFrameTime; }

 private:
  // The command table (Commands.cpp) dispatches to the commands below.
  friend std::span<const CommandInfo> CommandTable();

  Outcome Execute(const ScriptLine& line);
  // frames, wait, wait-real, timescale and bench: one number >= 0.
  Outcome Timed(const ScriptLine& line);
  void Report(const ScriptLine& line, std::string_view source, const Outcome& o);

  // ---- frames (ScriptRunner.cpp)
  Engine* Eng();
  bool Step();  // one frame; false once the game has quit
  Outcome StepFrames(int n);
  Outcome RunGameSeconds(float seconds);
  Outcome RunRealSeconds(float seconds);
  // Runs frames until cond holds (checked before each frame) or the game time
  // runs out; cond fills `detail` with what it saw.
  bool RunUntil(const std::function<bool(std::string& detail)>& cond, float timeoutSeconds, std::string& detail);
  int FramesFor(float seconds) const;
  Outcome Restart(bool flush);

  // ---- state and expectations (RunnerCommands.cpp)
  Outcome Get(const ScriptLine& line);
  Outcome Set(const ScriptLine& line);
  Outcome Expect(const std::vector<Word>& words, size_t first);
  Outcome Until(const ScriptLine& line);
  Outcome Scene(const ScriptLine& line);
  // True/false when it could be evaluated; nullopt-like via `error`.
  bool Evaluate(const std::vector<Word>& words, size_t first, bool& held, std::string& detail);
  Outcome Pref(const ScriptLine& line);
  Outcome Dump(const ScriptLine& line);
  Outcome Stats();
  bool ParseValue(const Word& word, Json& out, std::string& error);
  GameObject* Resolve(std::string_view path, std::string& error);

  // ---- hands (RunnerInput.cpp)
  Outcome Tap(const ScriptLine& line);
  Outcome Drag(const ScriptLine& line);
  Outcome Click(const ScriptLine& line);
  Outcome Hold(const ScriptLine& line);
  Outcome Key(const ScriptLine& line);
  Outcome Press(const ScriptLine& line);
  Outcome Axis(const ScriptLine& line);
  Outcome Drive(const ScriptLine& line);
  Outcome Cruise(const ScriptLine& line);
  float LaneSteer(float lane);
  Outcome Look(const ScriptLine& line);
  Outcome WalkTo(const ScriptLine& line);
  // Walks with the movement axes; `remaining` gives the walker's distance to
  // go from its floor position (<= 0: arrived) and the floor point to head for.
  Outcome Walk(const std::function<float(Vec2 at, Vec2& heading)>& remaining, const std::string& what, float timeout);
  Vec2 CanvasToPixels(Vec2 canvas);
  // A widget's centre in touch pixels; fails unless the tap would reach it.
  bool WidgetCentre(GameObject* widget, Vec2& pixels, std::string& error);
  bool TurnView(float yawDegrees, float pitchDegrees, std::string& error);
  int64_t NextFinger() { return nextFinger_++; }

  // ---- world (RunnerWorld.cpp)
  Outcome Aim(const ScriptLine& line);
  Outcome Face(const ScriptLine& line);
  Outcome Pose(const ScriptLine& line);
  Outcome Teleport(const ScriptLine& line);
  Outcome Spawn(const ScriptLine& line);
  Outcome Screenshot(const ScriptLine& line);
  Outcome Bench(const ScriptLine& line);

  AppConfig config_;
  Application::ContentFn content_;
  std::ostream& out_;
  std::unique_ptr<Application> app_;
  bool quit_ = false;
  int passed_ = 0;
  int failed_ = 0;
  int logSink_ = 0;
  std::vector<std::string> logSinceExpect_;
  int inputSource_ = 0;  // the driver's source id for virtual keys and axes
  // A turn fed to a look controller through "MX"/"MY" lasts one frame.
  bool lookAxesHeld_ = false;
  int64_t nextFinger_ = 9000;
  FrameProbe* probe_ = nullptr;
};

bool ParseNumber(const Word& word, double& out);

}  // namespace wr::playtest
