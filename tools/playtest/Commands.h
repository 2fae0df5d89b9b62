#pragma once
#include <span>
#include <string_view>

#include "tools/playtest/ScriptParser.h"

namespace wr::playtest {

struct Outcome;
class ScriptRunner;

// The playtest commands, defined once: the parser checks argument counts
// against this table, the runner dispatches through it, and the README's
// command list is checked against it by a test.
struct CommandInfo {
  std::string_view name;
  int minArgs;
  int maxArgs;  // -1: any
  std::string_view usage;    // the forms the README lists, e.g. "walkto PATH|X Z [timeout S]"
  std::string_view summary;  // one line for the README
  Outcome (*run)(ScriptRunner& runner, const ScriptLine& line);
};

std::span<const CommandInfo> CommandTable();
const CommandInfo* FindCommand(std::string_view name);

}  // namespace wr::playtest
