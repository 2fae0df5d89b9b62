// The playtest commands are listed once, in the runner's command table; the
// README's list must say exactly what the table says.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "tools/playtest/Commands.h"
#include "tools/playtest/ScriptParser.h"

namespace {

using namespace wr::playtest;

const char* kBegin = "<!-- playtest commands: from tools/playtest/Commands.cpp -->";
const char* kEnd = "<!-- end of playtest commands -->";

// Joins one line per command in table order, each ended by a newline. The README is compared with
// this string exactly, so spacing, backticks and the dash all count.
std::string ListFromTable() {
  std::string out;
  for (const CommandInfo& c : CommandTable()) out += "- `" + std::string(c.usage) + "` — " + std::string(c.summary) + "\n";
  return out;
}

TEST(CommandTable, ReadmeListsExactlyTheTable) {
  std::ifstream in(std::string(WR_SOURCE_DIR) + "/README.md");
  ASSERT_TRUE(in) << "README.md not found";
  std::stringstream ss;
  ss << in.rdbuf();
  std::string readme = ss.str();
  size_t begin = readme.find(kBegin);
  size_t end = readme.find(kEnd);
  ASSERT_NE(begin, std::string::npos) << "the README has no command list; put this between the markers:\n"
                                      << ListFromTable();
  ASSERT_NE(end, std::string::npos);
  // The extra 1 steps over the newline after the begin marker. The slice ends right at the end
  // marker, so it keeps the last entry's newline, and a blank line before or after the list makes
  // the comparison fail.
  begin += std::string(kBegin).size() + 1;
  EXPECT_EQ(readme.substr(begin, end - begin), ListFromTable()) << "regenerate the README's list from the table";
}

TEST(CommandTable, NamesAreUniqueAndTheParserKnowsEachOne) {
  std::set<std::string_view> seen;
  for (const CommandInfo& c : CommandTable()) {
    EXPECT_TRUE(seen.insert(c.name).second) << c.name << " is listed twice";
    EXPECT_EQ(c.usage.substr(0, c.name.size()), c.name) << "the usage starts with the command";
    // Too many arguments is caught before anything runs.
    if (c.maxArgs >= 0) {
      std::string line(c.name);
      // Counting up to and including maxArgs adds one argument too many: a maxArgs of 2 gives the
      // name followed by "1 1 1". Commands with a negative maxArgs skip this check.
      for (int i = 0; i <= c.maxArgs; ++i) line += " 1";
      EXPECT_FALSE(ParseScript(line, "t").errors.empty()) << line;
    }
  }
  // Too few arguments must be reported as well, here a walkto without a target.
  EXPECT_FALSE(ParseScript("walkto", "t").errors.empty());
  EXPECT_FALSE(ParseScript("walkto #Crate soon 3", "t").errors.empty()) << "only 'timeout' may follow";
  for (const char* ok : {"walkto #Crate", "walkto #Crate timeout 5", "walkto 1 2", "walkto 1 2 timeout 5",
                         "face #Crate", "pose #Player 1 2 3 90 -10"})
    EXPECT_TRUE(ParseScript(ok, "t").errors.empty()) << ok;
}

}  // namespace
