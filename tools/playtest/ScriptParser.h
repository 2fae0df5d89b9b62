#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace wr::playtest {

// One word of a script line; quoted words keep their spaces and are always
// strings when used as a value.
struct Word {
  std::string text;
  bool quoted = false;
};

struct ScriptLine {
  int number = 0;     // 1-based line in the source
  std::string text;   // the line as written, trimmed, for messages
  std::vector<Word> words;  // words[0] is the command
  const std::string& Command() const { return words.front().text; }
  size_t ArgCount() const { return words.size() - 1; }
  const Word& Arg(size_t i) const { return words[i + 1]; }
};

struct ParsedScript {
  std::vector<ScriptLine> lines;
  std::vector<std::string> errors;  // "name:line: message"
};

// Splits a line into words: blanks separate, double quotes group (with \" and
// \\ escapes). A '#' that starts the line or follows a blank and is followed
// by a blank or the end starts a comment; "#Name" is a word (an object path).
bool SplitWords(std::string_view line, std::vector<Word>& out, std::string& error);

// Bounds on what a script may ask for, checked when it is parsed: the
// longest duration (a day of game time), the most frames one `frames` may
// step, the fastest time scale.
inline constexpr double kMaxScriptSeconds = 86400;
inline constexpr double kMaxScriptFrames = 100000000;
inline constexpr double kMaxTimeScale = 1000;

// Parses a whole script and checks every command and its argument count, so a
// typo at the end of a long script is reported before anything runs.
ParsedScript ParseScript(std::string_view text, std::string_view sourceName);

// The `until` condition and `expect` share one grammar; this checks its shape.
bool CheckExpectation(const std::vector<Word>& words, size_t first, std::string& error);

}  // namespace wr::playtest
