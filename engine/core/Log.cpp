/*
 * Sends each log line to stderr, unless the console is silenced, and then to every registered
 * sink. The sinks live in one process-wide state created on first use, and LogCapture is a sink
 * that stores the lines for later searching.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <map>

namespace wr {
namespace {
struct LogState {
  std::map<int, Log::Sink> sinks;
  int nextId = 1;
  bool console = true;
  int depth = 0;
};
LogState& State() {
  static LogState state;
  return state;
}
const char* LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}
}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
  LogState& s = State();
  if (s.console) {
    // The view need not end in a zero byte, so its length is passed as the precision.
    std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(text.size()), text.data());
  }
  // A sink that logs must not recurse forever.
  if (s.depth > 2) return;
  // Depth 0, 1 and 2 still reach the sinks, so a sink that logs is nested at most three deep; a
  // deeper line only goes to the console.
  ++s.depth;
  auto sinks = s.sinks;  // a sink may remove itself
  for (auto& [id, sink] : sinks) sink(level, text);
  --s.depth;
}

int Log::AddSink(Sink sink) {
  LogState& s = State();
  int id = s.nextId++;
  s.sinks[id] = std::move(sink);
  return id;
}

void Log::RemoveSink(int id) { State().sinks.erase(id); }
void Log::SetConsoleEnabled(bool enabled) { State().console = enabled; }

LogCapture::LogCapture() {
  // The sink holds this, so the destructor has to remove it before lines_ goes away.
  id_ = Log::AddSink([this](LogLevel level, std::string_view text) {
    lines_.push_back({level, std::string(text)});
  });
}
LogCapture::~LogCapture() { Log::RemoveSink(id_); }

bool LogCapture::Contains(std::string_view fragment) const {
  for (auto& l : lines_)
    if (l.text.find(fragment) != std::string::npos) return true;
  return false;
}
bool LogCapture::Contains(LogLevel level, std::string_view fragment) const {
  for (auto& l : lines_)
    if (l.level == level && l.text.find(fragment) != std::string::npos) return true;
  return false;
}
int LogCapture::Count(LogLevel level) const {
  int n = 0;
  for (auto& l : lines_) n += l.level == level;
  return n;
}

}  // namespace wr
