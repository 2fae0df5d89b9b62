/*
 * Turns the text of a playtest script into split, checked lines and a list of error messages,
 * without running anything. ParseScript cuts the text at newlines, has SplitWords break each line
 * into words, then looks up the command and compares its argument count. Only after that come the
 * shape checks for commands such as expect, until and pref, and last CheckDurations, which bounds
 * the numbers. The later checks index words directly, so they rely on the earlier steps having
 * passed. A failing line adds one message and parsing moves on, so one pass reports mistakes from
 * the whole script.
 */
#include "tools/playtest/ScriptParser.h"

#include "tools/playtest/Commands.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace wr::playtest {
namespace {

// Counting '\r' as blank lets a script with CRLF line ends split into the same words as one with
// LF. '\n' is absent because ParseScript has already cut the text there.
bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

bool IsOp(std::string_view s) {
  return s == "==" || s == "!=" || s == "<" || s == "<=" || s == ">" || s == ">=" || s == "~=";
}

// Needs at least two words, since w[1] is read unchecked and the size minus 2 would wrap below
// that. n counts the words after the subcommand: "pref set coins int 5" gives n = 3, with the type
// in w[3].
bool CheckPref(const std::vector<Word>& w, std::string& error) {
  const std::string& sub = w[1].text;
  size_t n = w.size() - 2;
  if ((sub == "get" || sub == "delete") && n == 1) return true;
  if (sub == "dump" && n == 0) return true;
  if (sub == "set" && n == 3) {
    const std::string& type = w[3].text;
    if (type == "int" || type == "float" || type == "string") return true;
    error = "pref set: type must be int, float or string, not '" + type + "'";
    return false;
  }
  error = "pref: expected 'get KEY', 'set KEY int|float|string VALUE', 'delete KEY' or 'dump'";
  return false;
}

// Where a command takes a duration in seconds (or `frames` a frame count).
// Anything the runner turns into a number of frames is bounded here, so no
// conversion to an int can overflow and a typo such as "wait 1e40" is a
// parse error instead of a run that silently does nothing.
struct DurationArg {
  std::string_view command;
  int index;  // argument index; -1: the word after a trailing "timeout"
};
constexpr std::array kDurationArgs = {
    DurationArg{"frames", 0}, DurationArg{"wait", 0},  DurationArg{"wait-real", 0}, DurationArg{"bench", 0},
    DurationArg{"hold", 1},   DurationArg{"key", 1},   DurationArg{"press", 1},     DurationArg{"axis", 2},
    DurationArg{"drive", 2},  DurationArg{"cruise", 2}, DurationArg{"drag", 4},  DurationArg{"walkto", -1},   DurationArg{"until", -1},
};

// Only words that read as numbers are checked; anything else is left to the
// command, which names what it expected.
bool CheckDurations(const ScriptLine& line, std::string& error) {
  const std::string& c = line.Command();
  for (const DurationArg& d : kDurationArgs) {
    if (d.command != c) continue;
    size_t i = 0;
    if (d.index >= 0) {
      i = static_cast<size_t>(d.index);
      // An argument that was left out has nothing to bound, so the line passes.
      if (i >= line.ArgCount()) return true;
    } else {
      size_t n = line.ArgCount();
      // The duration counts only when "timeout" is the word before last. "walkto 3 4 timeout 10"
      // has n = 4, so Arg(2) is "timeout" and Arg(3), the 10, gets checked.
      if (n < 2 || line.Arg(n - 2).text != "timeout") return true;
      i = n - 1;
    }
    const Word& w = line.Arg(i);
    // ParseNumber in the runner refuses quoted and empty words too, so these never become a frame
    // count through it.
    if (w.quoted || w.text.empty()) return true;
    char* end = nullptr;
    double v = std::strtod(w.text.c_str(), &end);
    // strtod stops at the first character it can't use. For "5s" that is the 's', so the word
    // isn't a plain number and passes here.
    if (*end != '\0') return true;
    if (c == "frames") {
      // Written as a negated range because strtod also reads "nan", and each comparison with NaN
      // is false; testing v < 0 || v > max would let it through. The floor test turns down 2.5.
      if (!(v >= 0 && v <= kMaxScriptFrames && v == std::floor(v))) {
        error = "frames: '" + w.text + "' is not a whole number from 0 to " + std::to_string(kMaxScriptFrames);
        return false;
      }
    } else if (!(v >= 0 && v <= kMaxScriptSeconds)) {
      error = c + ": '" + w.text + "' is not a duration from 0 to " +
              std::to_string(static_cast<int>(kMaxScriptSeconds)) + " s";
      return false;
    }
    return true;
  }
  // Kept apart from the table because its bound is a factor, not a number of seconds.
  if (c == "timescale" && line.ArgCount() == 1 && !line.Arg(0).quoted) {
    char* end = nullptr;
    double v = std::strtod(line.Arg(0).text.c_str(), &end);
    if (*end == '\0' && !line.Arg(0).text.empty() && !(v >= 0 && v <= kMaxTimeScale)) {
      error = "timescale: '" + line.Arg(0).text + "' is not from 0 to " + std::to_string(static_cast<int>(kMaxTimeScale));
      return false;
    }
  }
  return true;
}

}  // namespace

// Clears out first, so a vector can be reused. On failure it still holds the words before the
// faulty one, so callers should use it only when this returns true.
bool SplitWords(std::string_view line, std::vector<Word>& out, std::string& error) {
  out.clear();
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && Blank(line[i])) ++i;
    if (i >= line.size()) break;
    // Tested only where a word begins, so the '#' in "a#b" is never seen here and stays part of
    // the word.
    if (line[i] == '#' && (i + 1 >= line.size() || Blank(line[i + 1]) || out.empty())) {
      // "#" alone, "# text", or a line that starts with '#': a comment.
      // A line starting "#Name ..." is a comment too; paths never start a line.
      break;
    }
    Word w;
    if (line[i] == '"') {
      w.quoted = true;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char c = line[i++];
        if (c == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) {
          w.text += line[i++];
        } else if (c == '"') {
          closed = true;
          break;
        } else {
          w.text += c;
        }
      }
      if (!closed) {
        error = "unterminated quoted string";
        return false;
      }
      // Refuses "a"b, which would otherwise split into two words with no blank between them.
      if (i < line.size() && !Blank(line[i])) {
        error = "a quoted string must be followed by a blank";
        return false;
      }
    } else {
      while (i < line.size() && !Blank(line[i])) w.text += line[i++];
    }
    // An empty pair of quotes arrives here as a word with empty text and still counts as an
    // argument.
    out.push_back(std::move(w));
  }
  return true;
}

// first is the index where the expectation starts and must not exceed w.size(), or n wraps.
// ParseScript passes 1 to skip the command word.
bool CheckExpectation(const std::vector<Word>& w, size_t first, std::string& error) {
  size_t n = w.size() - first;
  // Doesn't check k, so each use below must come after a test of n that covers it.
  auto at = [&](size_t k) -> const std::string& { return w[first + k].text; };
  if (n == 0) {
    error = "missing expectation";
    return false;
  }
  const std::string& head = at(0);
  // A quoted first word is never taken as a keyword, so an object named text can be written as
  // "text" and is checked as a path below.
  if (!w[first].quoted) {
    if (head == "active" || head == "inactive" || head == "exists" || head == "missing") {
      if (n == 2) return true;
      error = "expected '" + head + " PATH'";
      return false;
    }
    if (head == "text") {
      if (n == 3) return true;
      error = "expected 'text PATH \"...\"'";
      return false;
    }
    if (head == "chinese-only") return true;  // optional words that may stay Latin
    if (head == "log") {
      if (n == 2) return true;
      error = "expected 'log \"...\"'";
      return false;
    }
    if (head == "pref-missing") {
      if (n == 2) return true;
      error = "expected 'pref-missing KEY'";
      return false;
    }
    if (head == "pref") {
      if (n == 4 && IsOp(at(2))) return true;
      error = "expected 'pref KEY OP VALUE'";
      return false;
    }
    if (head == "audio") {
      if (n == 4 && (at(1) == "volume" || at(1) == "paused") && IsOp(at(2))) return true;
      error = "expected 'audio volume|paused OP VALUE'";
      return false;
    }
  }
  // PATH COMPONENT.FIELD OP VALUE, or Class::field OP VALUE.
  if (n == 4 && IsOp(at(2))) return true;
  // The three-word form needs "::" in its first word. "Game::coins >= 5" passes, while "Hud/Coins
  // >= 5" is refused because a path also needs a field.
  if (n == 3 && IsOp(at(1)) && at(0).find("::") != std::string::npos) return true;
  error = "expected 'PATH COMPONENT.FIELD OP VALUE' with OP one of == != < <= > >= ~=";
  return false;
}

ParsedScript ParseScript(std::string_view text, std::string_view sourceName) {
  ParsedScript result;
  int number = 0;
  size_t pos = 0;
  // The <= gives empty text one pass. A last line without a newline sets pos to size + 1, which
  // ends the loop even when an error takes the continue.
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view raw = text.substr(pos, end - pos);
    pos = end + 1;
    ++number;
    auto fail = [&](const std::string& msg) {
      result.errors.push_back(std::string(sourceName) + ":" + std::to_string(number) + ": " + msg);
    };
    ScriptLine line;
    line.number = number;
    std::string error;
    if (!SplitWords(raw, line.words, error)) {
      fail(error);
      continue;
    }
    if (line.words.empty()) {
      if (end == text.size()) break;
      continue;
    }
    // Both searches find something because the line has at least one word. A trailing comment
    // stays in the text: "wait 1 # settle" is kept whole for messages.
    size_t a = raw.find_first_not_of(" \t");
    size_t b = raw.find_last_not_of(" \t\r");
    line.text = std::string(raw.substr(a, b - a + 1));
    const CommandInfo* shape = FindCommand(line.Command());
    if (!shape) {
      fail("unknown command '" + line.Command() + "'");
      continue;
    }
    int n = static_cast<int>(line.ArgCount());
    // A negative maxArgs means there is no upper limit.
    if (n < shape->minArgs || (shape->maxArgs >= 0 && n > shape->maxArgs)) {
      fail("'" + line.Command() + "' takes " +
           (shape->minArgs == shape->maxArgs ? std::to_string(shape->minArgs)
                                             : std::to_string(shape->minArgs) + " to " +
                                                   (shape->maxArgs < 0 ? std::string("more")
                                                                       : std::to_string(shape->maxArgs))) +
           " arguments, got " + std::to_string(n));
      continue;
    }
    bool ok = true;
    if (line.Command() == "expect") {
      ok = CheckExpectation(line.words, 1, error);
    } else if (line.Command() == "until") {
      size_t count = line.words.size();
      // Four words is the least that leaves a condition: until, one word, timeout and the number.
      // "until active Door timeout 5" drops from 5 words to 3, and "until active Door" is then
      // checked like an expect.
      if (count >= 4 && line.words[count - 2].text == "timeout") count -= 2;
      std::vector<Word> cond(line.words.begin(), line.words.begin() + static_cast<long>(count));
      ok = CheckExpectation(cond, 1, error);
    } else if (line.Command() == "pref") {
      ok = CheckPref(line.words, error);
    } else if (line.Command() == "walkto" && !(n == 1 || n == 2 || (n == 3 && line.Arg(1).text == "timeout") ||
                                               (n == 4 && line.Arg(2).text == "timeout"))) {
      error = "expected 'walkto PATH [timeout S]' or 'walkto X Z [timeout S]'";
      ok = false;
    } else if (line.Command() == "get" && n == 1 && line.Arg(0).text.find("::") == std::string::npos) {
      error = "expected 'get PATH COMPONENT.FIELD' or 'get Class::field'";
      ok = false;
    } else if (line.Command() == "set" && n == 2 && line.Arg(0).text.find("::") == std::string::npos) {
      error = "expected 'set PATH COMPONENT.FIELD VALUE' or 'set Class::field VALUE'";
      ok = false;
    }
    // Runs only when the shape is right, so error holds one message at most.
    if (ok) ok = CheckDurations(line, error);
    if (!ok) {
      fail(error);
      continue;
    }
    result.lines.push_back(std::move(line));
    if (end == text.size()) break;
  }
  // Both lists can be filled at once, so callers must look at errors before running lines, as Run
  // and RunLine do.
  return result;
}

}  // namespace wr::playtest
