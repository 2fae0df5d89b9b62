/*
 * Checks where BreakLines splits text, using made-up advances so that no font is needed. Break
 * turns the returned spans into trimmed strings, which the table-driven cases compare with the
 * expected lines. A separate test walks the raw spans over several widths to show that no
 * character is lost or repeated.
 */
#include "engine/ui/text/LineBreak.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Text.h"

namespace wr {
namespace {

// Every character is one unit wide, so a width of N means "N characters fit".
std::vector<std::string> Break(const std::u32string& text, float width) {
  std::vector<float> advances(text.size(), 1.0f);
  std::vector<std::string> out;
  for (const LineSpan& line : BreakLines(text, advances, width)) {
    // A span is half open, from begin up to but not including end. Trailing spaces lie inside the
    // span but not in its width, so they are trimmed before the width is compared.
    std::u32string s = text.substr(line.begin, line.end - line.begin);
    while (!s.empty() && s.back() == U' ') s.pop_back();
    EXPECT_FLOAT_EQ(line.width, static_cast<float>(s.size())) << EncodeUtf8(s);
    out.push_back(EncodeUtf8(s));
  }
  return out;
}

struct BreakCase {
  const char* name;
  std::u32string text;
  float width;
  std::vector<std::string> lines;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in its messages
// instead of the raw contents of the struct.
void PrintTo(const BreakCase& c, std::ostream* os) {
  *os << c.name;
}

class LineBreakRules : public testing::TestWithParam<BreakCase> {};

TEST_P(LineBreakRules, BreaksWhereChineseTypographyAllows) {
  const BreakCase& c = GetParam();
  EXPECT_EQ(Break(c.text, c.width), c.lines);
}

// A width of 0 means no limit. In "速度 120 km/h", a width of 6 holds "速度 120" (2 + 1 + 3), while 5
// forces the break back to the first space. With "中文English" at 4, the boundary after "中文" is
// preferred to filling the line with "En", and only then is the word split, as it is too long for
// any line. In "abc,defg" at 3, the split moves back one letter so that "c" goes down with the
// comma. The case names become test names, so they must be unique and use only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineBreakRules,
    testing::Values(
        BreakCase{"HanBreaksAnywhere", U"你好世界", 2, {"你好", "世界"}},
        // "好，" would otherwise leave "，" at the start of line two.
        BreakCase{"CommaPullsPreviousHanDown", U"你好，世界", 2, {"你", "好，", "世界"}},
        BreakCase{"FullStopPullsPreviousHanDown", U"我们到了。", 4, {"我们到", "了。"}},
        BreakCase{"EnumerationCommaNeverStartsLine", U"甲乙、丙丁", 2, {"甲", "乙、", "丙丁"}},
        BreakCase{"ClosingParenNeverStartsLine", U"加满油）出发", 3, {"加满", "油）出", "发"}},
        BreakCase{
            "ColonAndSemicolonStayBehind", U"注意：前方；慢行", 2, {"注", "意：", "前", "方；", "慢行"}},
        BreakCase{"ExclamationAndQuestion", U"快跑！好吗？", 2, {"快", "跑！", "好", "吗？"}},
        // "你好（" fits three units but would end the line with "（".
        BreakCase{"OpeningParenMovesToNextLine", U"你好（世界）", 3, {"你好", "（世", "界）"}},
        BreakCase{"AsciiParenMovesToNextLine", U"甲乙(丙", 3, {"甲乙", "(丙"}},
        BreakCase{"AsciiCommaAfterHan", U"甲乙,丙丁", 2, {"甲", "乙,", "丙丁"}},
        BreakCase{"LatinBreaksAtSpaces", U"hello big world", 9, {"hello big", "world"}},
        BreakCase{"SpacesHangPastTheEdge", U"ab   cd", 2, {"ab", "cd"}},
        BreakCase{"LongLatinWordBreaksByCharacter", U"abcdefghij", 4, {"abcd", "efgh", "ij"}},
        // Splitting a word must still not start a line with ",".
        BreakCase{"ForcedSplitAvoidsLeadingComma", U"abc,defg", 3, {"ab", "c,d", "efg"}},
        BreakCase{"HanToLatinBoundaryIsABreak", U"中文English", 4, {"中文", "Engl", "ish"}},
        BreakCase{"MixedSpeedLabel", U"速度 120 km/h", 5, {"速度", "120", "km/h"}},
        BreakCase{"MixedSpeedLabelWide", U"速度 120 km/h", 6, {"速度 120", "km/h"}},
        BreakCase{"HardBreaksKeepEmptyLines", U"你好\n\n世界", 0, {"你好", "", "世界"}},
        BreakCase{"UnlimitedWidthIsOneLine", U"一二三四五六七八九十", 0, {"一二三四五六七八九十"}},
        BreakCase{"CharacterWiderThanLineStillPlaced", U"好", 0.5f, {"好"}}),
    [](const testing::TestParamInfo<BreakCase>& info) { return std::string(info.param.name); });

TEST(LineBreak, EveryCharacterLandsInExactlyOneLine) {
  const std::u32string text =
      U"第一章：荒原公路（试玩版）\n油量不足，请尽快找到加油站。Fuel low, find a station!";
  // At width 1 the rule against leading punctuation cannot hold, because "足，" would need two
  // units. The breaker must still advance and keep to the width.
  for (float width : {1.0f, 2.0f, 3.0f, 5.0f, 8.0f, 13.0f, 100.0f}) {
    std::vector<float> advances(text.size(), 1.0f);
    const auto lines = BreakLines(text, advances, width);
    size_t expectBegin = 0;
    for (const LineSpan& line : lines) {
      // A hard break's '\n' belongs to no line; everything else does.
      if (expectBegin < text.size() && text[expectBegin] == U'\n') ++expectBegin;
      // Each span has to start where the previous one ended, so a gap or an overlap fails at the
      // line where it occurs.
      EXPECT_EQ(line.begin, expectBegin) << "width " << width;
      EXPECT_EQ(text.substr(line.begin, line.end - line.begin).find(U'\n'), std::u32string::npos);
      EXPECT_LE(line.width, std::max(width, 1.0f)) << "width " << width;
      expectBegin = line.end;
    }
    // The walk must reach the end of the text, otherwise a dropped tail would go unnoticed.
    EXPECT_EQ(expectBegin, text.size());
  }
}

}  // namespace
}  // namespace wr
