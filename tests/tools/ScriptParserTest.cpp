#include <gtest/gtest.h>

#include "tools/playtest/ScriptParser.h"

using namespace wr::playtest;

TEST(ScriptParser, SplitsWordsQuotesAndComments) {
  std::vector<Word> w;
  std::string error;
  ASSERT_TRUE(SplitWords(R"(expect text #Title/Label "荒原 \"公路\"" # a note)", w, error));
  ASSERT_EQ(w.size(), 4u);
  EXPECT_EQ(w[2].text, "#Title/Label");  // a path, not a comment
  EXPECT_FALSE(w[2].quoted);
  EXPECT_EQ(w[3].text, "荒原 \"公路\"");
  EXPECT_TRUE(w[3].quoted);
  ASSERT_TRUE(SplitWords("   # only a comment", w, error));
  EXPECT_TRUE(w.empty());
  EXPECT_FALSE(SplitWords(R"(echo "open)", w, error));
  EXPECT_FALSE(SplitWords(R"(echo "a"b)", w, error));
}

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
  };
  for (const Case& c : cases) {
    std::string script = std::string("# header\n\n") + c.line + "\n";
    ParsedScript p = ParseScript(script, "t.play");
    if (!c.fragment) {
      EXPECT_TRUE(p.errors.empty()) << c.line << ": " << (p.errors.empty() ? "" : p.errors[0]);
      ASSERT_EQ(p.lines.size(), 1u) << c.line;
      EXPECT_EQ(p.lines[0].number, 3);
      continue;
    }
    ASSERT_EQ(p.errors.size(), 1u) << c.line;
    EXPECT_NE(p.errors[0].find("t.play:3: "), std::string::npos) << p.errors[0];
    EXPECT_NE(p.errors[0].find(c.fragment), std::string::npos) << p.errors[0];
  }
}
