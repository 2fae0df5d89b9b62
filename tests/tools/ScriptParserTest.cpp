/*
 * Checks the text side of the playtest scripts without starting an engine. SplitWords is tested on
 * quoting and comments, then ParseScript on a table of single lines that are either accepted or
 * refused with a given message. The refusals happen while parsing, before any command could run.
 */
#include <gtest/gtest.h>

#include "tools/playtest/ScriptParser.h"

using namespace wr::playtest;

TEST(ScriptParser, SplitsWordsQuotesAndComments) {
  std::vector<Word> w;
  std::string error;
  // A '#' followed directly by text is part of a path, while the one followed by a space starts a
  // comment. That leaves four words, the last with its escaped quotes resolved.
  ASSERT_TRUE(SplitWords(R"(expect text #Title/Label "荒原 \"公路\"" # a note)", w, error));
  ASSERT_EQ(w.size(), 4u);
  EXPECT_EQ(w[2].text, "#Title/Label");  // a path, not a comment
  EXPECT_FALSE(w[2].quoted);
  EXPECT_EQ(w[3].text, "荒原 \"公路\"");
  EXPECT_TRUE(w[3].quoted);
  ASSERT_TRUE(SplitWords("   # only a comment", w, error));
  // The vector still held four words from the call above, so this also shows that SplitWords
  // clears its output.
  EXPECT_TRUE(w.empty());
  EXPECT_FALSE(SplitWords(R"(echo "open)", w, error));
  // Text may not follow a closing quote without a space.
  EXPECT_FALSE(SplitWords(R"(echo "a"b)", w, error));
}

// Limits are tested on both sides: 100000000 frames pass and 3000000000 do not, 86400 seconds pass
// and 1e40 do not. A day at 60 frames a second is 5184000 frames, well within the frame limit.
TEST(ScriptParser, ReportsEveryBadLineWithItsNumber) {
  struct Case {
    const char* line;
    const char* fragment;  // expected in the error; nullptr: the line is fine
  } cases[] = {
      {"frames 10", nullptr},
      {"until #Probe TinyProbe.age >= 1 timeout 5", nullptr},
      {"until active Canvas/Go", nullptr},
      {"expect GameModeManager::instance != null", nullptr},
      {"expect pref Volume ~= 0.5", nullptr},
      {"pref set Volume float 0.5", nullptr},
      {"walkto 1 2 timeout 4", nullptr},
      {"frobnicate 1", "unknown command 'frobnicate'"},
      {"frames", "takes 1 arguments, got 0"},
      {"expect #Probe TinyProbe.count = 1", "OP one of"},
      {"expect text Canvas/Title", "text PATH"},
      {"until #Probe TinyProbe.count == 1 timeout", "OP one of"},
      {"pref set Volume double 1", "int, float or string"},
      {"walkto 1 2 3", "walkto X Z [timeout S]"},
      {"get #Probe", "Class::field"},
      {"echo \"unterminated", "unterminated"},
      // Durations and counts that no frame count can hold are refused up front.
      {"frames 100000000", nullptr},
      {"frames 3000000000", "not a whole number from 0 to 100000000"},
      {"frames 2.5", "not a whole number"},
      {"frames -1", "not a whole number"},
      {"wait 86400", nullptr},
      {"wait 1e40", "not a duration from 0 to 86400 s"},
      {"wait-real 1e9", "not a duration"},
      {"wait nan", "not a duration"},
      {"until active Canvas/Go timeout 1e30", "until: '1e30' is not a duration"},
      {"walkto 1 2 timeout inf", "walkto: 'inf' is not a duration"},
      {"hold Canvas/Go 1e12", "not a duration"},
      {"axis Vertical 1 1e12", "not a duration"},
      {"drive 1 0 1e12", "not a duration"},
      {"drag 0 0 1 1 1e12", "not a duration"},
      {"key W 1e12", "not a duration"},
      {"bench 1e12", "not a duration"},
      {"timescale 1e40", "timescale: '1e40' is not from 0 to 1000"},
      {"timescale 2", nullptr},
      {"axis Vertical 1e12 1", nullptr},  // an axis value, not a duration
  };
  for (const Case& c : cases) {
    // A comment and a blank line come first, so the tested line is number 3. This shows that
    // skipped lines still count.
    std::string script = std::string("# header\n\n") + c.line + "\n";
    ParsedScript p = ParseScript(script, "t.play");
    if (!c.fragment) {
      EXPECT_TRUE(p.errors.empty()) << c.line << ": " << (p.errors.empty() ? "" : p.errors[0]);
      ASSERT_EQ(p.lines.size(), 1u) << c.line;
      EXPECT_EQ(p.lines[0].number, 3);
      continue;
    }
    // One bad line must give exactly one error. The assertion also guards the indexing below, and
    // ends the whole test when it fails.
    ASSERT_EQ(p.errors.size(), 1u) << c.line;
    EXPECT_NE(p.errors[0].find("t.play:3: "), std::string::npos) << p.errors[0];
    EXPECT_NE(p.errors[0].find(c.fragment), std::string::npos) << p.errors[0];
  }
}
