#include "tools/playtest/ScriptRunner.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <thread>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/Engine.h"

namespace wr::playtest {

bool ParseNumber(const Word& word, double& out) {
  if (word.quoted || word.text.empty()) return false;
  char* end = nullptr;
  out = std::strtod(word.text.c_str(), &end);
  return *end == '\0' && std::isfinite(out);
}

ScriptRunner::ScriptRunner(AppConfig config, Application::ContentFn content, std::ostream& out)
    : config_(std::move(config)), content_(std::move(content)), out_(out) {
  if (config_.fixedFrameTime <= 0) config_.fixedFrameTime = 1.0f / 60.0f;
  logSink_ = Log::AddSink([this](LogLevel, std::string_view text) { logSinceExpect_.emplace_back(text); });
}

ScriptRunner::~ScriptRunner() {
  app_.reset();
  Log::RemoveSink(logSink_);
}

bool ScriptRunner::Start() {
  app_ = std::make_unique<Application>(config_, content_);
  quit_ = false;
  probe_ = nullptr;
  if (!app_->Start()) {
    out_ << "playtest: the game did not start\n";
    app_.reset();
    return false;
  }
  inputSource_ = app_->GetInput().AllocateSourceId();
  // Until the first frame opens an event pump, Input applies calls at once and
  // the first frame's roll-over would drop a key pressed now; close the pump
  // so the driver's input is queued for the next frame like all later input.
  app_->GetInput().EndEventPump();
  return true;
}

Engine* ScriptRunner::Eng() { return app_ ? &app_->GetEngine() : nullptr; }

bool ScriptRunner::Step() {
  if (!app_ || quit_) return false;
  bool running = app_->Frame();
  if (lookAxesHeld_) {
    app_->GetInput().ReleaseVirtualAxis("MX", inputSource_);
    app_->GetInput().ReleaseVirtualAxis("MY", inputSource_);
    lookAxesHeld_ = false;
  }
  if (!running) {
    quit_ = true;
    out_ << "playtest: the game quit\n";
    return false;
  }
  return true;
}

// Saturates instead of overflowing: the parser bounds script durations, and
// this keeps any other caller's value from becoming an undefined conversion.
int ScriptRunner::FramesFor(float seconds) const {
  double frames = std::ceil(static_cast<double>(seconds) / config_.fixedFrameTime - 1e-4);
  if (!(frames > 0)) return 0;  // also NaN
  if (frames >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  return static_cast<int>(frames);
}

Outcome ScriptRunner::StepFrames(int n) {
  for (int i = 0; i < n; ++i)
    if (!Step()) return Outcome::Fail("the game is not running");
  return Outcome::Ok();
}

Outcome ScriptRunner::RunGameSeconds(float seconds) {
  TimeState& t = Eng()->Time();
  if (seconds > 0 && t.timeScale <= 0) return Outcome::Fail("game time is stopped (timescale 0); use wait-real");
  double until = t.time + seconds;
  // Game time advances by frame time x time scale, capped per frame.
  int cap = FramesFor(seconds / std::min(t.timeScale, 1.0f)) * 2 + 2;
  for (int i = 0; i < cap && Eng()->Time().time < until - 1e-6; ++i)
    if (!Step()) return Outcome::Fail("the game is not running");
  return Outcome::Ok();
}

Outcome ScriptRunner::RunRealSeconds(float seconds) {
  // Real time in the game advances by the fixed frame time per frame; the
  // wall clock is kept in step too so that anything reading it sees it pass.
  auto wallEnd = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  Outcome o = StepFrames(FramesFor(seconds));
  std::this_thread::sleep_until(wallEnd);
  return o;
}

bool ScriptRunner::RunUntil(const std::function<bool(std::string&)>& cond, float timeoutSeconds,
                            std::string& detail) {
  // Timeouts are game seconds at the fixed frame time; frames are counted so
  // that a stopped clock (timescale 0) still ends.
  int frames = FramesFor(timeoutSeconds);
  for (int i = 0;; ++i) {
    if (cond(detail)) return true;
    if (i >= frames || !Step()) return false;
  }
}

Outcome ScriptRunner::Restart(bool flush) {
  if (!app_) return Outcome::Fail("the game is not running");
  if (flush) app_->Shutdown();
  else app_->Kill();
  app_.reset();
  // A new process registers its start-up hooks again through the content function.
  Engine::ClearStartupHooks();
  if (!Start()) return Outcome::Fail("the game did not start again");
  return Outcome::Ok();
}


Outcome ScriptRunner::Execute(const ScriptLine& line) {
  const std::string& c = line.Command();
  if (c == "echo") {
    for (size_t i = 0; i < line.ArgCount(); ++i) out_ << (i ? " " : "") << line.Arg(i).text;
    out_ << "\n";
    return Outcome::Ok();
  }
  if (c == "restart") return Restart(true);
  if (c == "kill") return Restart(false);
  if (!app_) return Outcome::Fail("the game is not running");
  if (quit_ && c != "expect" && c != "get" && c != "pref" && c != "dump") return Outcome::Fail("the game has quit");
  if (const CommandInfo* info = FindCommand(c); info && info->run) return info->run(*this, line);
  return Outcome::Fail("command '" + c + "' is not available");
}

Outcome ScriptRunner::Timed(const ScriptLine& line) {
  const std::string& c = line.Command();
  double a = 0;
  if (!ParseNumber(line.Arg(0), a) || a < 0) return Outcome::Fail("'" + line.Arg(0).text + "' is not a number >= 0");
  if (c == "frames") return StepFrames(static_cast<int>(a));
  if (c == "wait") return RunGameSeconds(static_cast<float>(a));
  if (c == "wait-real") return RunRealSeconds(static_cast<float>(a));
  if (c == "timescale") {
    Eng()->Time().timeScale = static_cast<float>(a);
    return Outcome::Ok();
  }
  return Bench(line);
}

void ScriptRunner::Report(const ScriptLine& line, std::string_view source, const Outcome& o) {
  std::string where = std::string(source) + ":" + std::to_string(line.number);
  if (o.kind == Outcome::Failed) {
    ++failed_;
    out_ << "FAIL " << where << ": " << line.text << "\n     " << o.message << "\n";
  } else if (o.kind == Outcome::Passed) {
    ++passed_;
    out_ << "ok   " << where << ": " << line.text << (o.message.empty() ? "" : "  (" + o.message + ")") << "\n";
  } else if (!o.message.empty()) {
    out_ << o.message << "\n";
  }
}

Outcome ScriptRunner::RunLine(std::string_view text) {
  ParsedScript parsed = ParseScript(text, "line");
  if (!parsed.errors.empty()) return Outcome::Fail(parsed.errors.front());
  if (parsed.lines.empty()) return Outcome::Ok();
  return Execute(parsed.lines.front());
}

int ScriptRunner::Run(std::string_view script, std::string_view sourceName) {
  ParsedScript parsed = ParseScript(script, sourceName);
  if (!parsed.errors.empty()) {
    // Nothing runs: a typo should not cost a long run before it shows.
    for (const std::string& e : parsed.errors) out_ << "FAIL " << e << "\n";
    failed_ += static_cast<int>(parsed.errors.size());
  } else {
    for (const ScriptLine& line : parsed.lines) Report(line, sourceName, Execute(line));
  }
  out_ << passed_ << " passed, " << failed_ << " failed" << std::endl;
  return failed_ == 0 ? 0 : 1;
}

}  // namespace wr::playtest
