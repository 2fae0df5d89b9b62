#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace wr {

enum class LogLevel { Info, Warning, Error };

// The engine's log. Lines are English and start with their subsystem
// ("Physics: ...", "Prefs: ..."). Sinks see every line; the default sink
// writes to stderr. Tests install a capture sink.
class Log {
 public:
  using Sink = std::function<void(LogLevel, std::string_view)>;

  static void Info(std::string_view text) { Write(LogLevel::Info, text); }
  static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
  static void Error(std::string_view text) { Write(LogLevel::Error, text); }
  static void Write(LogLevel level, std::string_view text);

  // Returns an id for RemoveSink.
  static int AddSink(Sink sink);
  static void RemoveSink(int id);
  // Silences the stderr sink (tests and tools that print their own output).
  static void SetConsoleEnabled(bool enabled);
};

struct LogLine {
  LogLevel level;
  std::string text;
};

// Collects every line written while it lives.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogLine>& Lines() const { return lines_; }
  bool Contains(std::string_view fragment) const;
  bool Contains(LogLevel level, std::string_view fragment) const;
  int Count(LogLevel level) const;
  void Clear() { lines_.clear(); }

 private:
  int id_;
  std::vector<LogLine> lines_;
};

}  // namespace wr
