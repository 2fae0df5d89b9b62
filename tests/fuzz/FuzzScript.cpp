// The playtest script parser over any text: it reports errors or lines,
// never crashes, and every accepted line has a command and its line number.
#include <cstdint>
#include <string_view>

#include "tests/fuzz/FuzzCommon.h"
#include "tools/playtest/ScriptParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  wr::playtest::ParsedScript parsed = wr::playtest::ParseScript(text, "fuzz.play");
  int last = 0;
  for (const wr::playtest::ScriptLine& line : parsed.lines) {
    WR_FUZZ_CHECK(!line.words.empty());
    WR_FUZZ_CHECK(line.number > last);
    last = line.number;
  }
  return 0;
}
