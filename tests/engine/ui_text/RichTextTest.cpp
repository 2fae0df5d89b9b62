/*
 * Checks that ParseRichText removes colour tags and gives each remaining character its colour.
 * Each case decodes UTF-8 markup, parses it with a base colour and compares both the plain text
 * and the colour list. Markup that is not a valid colour tag must come through as ordinary
 * characters.
 */
#include "engine/ui/text/RichText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Text.h"

namespace wr {
namespace {

// The base differs from the colours used in the tags, so a character that wrongly takes or loses a
// tag's colour shows up.
const Color kBase(0.25f, 0.5f, 0.75f, 1.0f);
const Color kRed(1, 0, 0, 1);
const Color kBlue(0, 0, 1, 1);
// Colours are compared exactly, so the alpha byte 0x80 goes through FromBytes here instead of
// being written as 0.5, which is not the same as 128/255.
const Color kHalfGreen = Color::FromBytes(0, 255, 0, 0x80);

struct MarkupCase {
  const char* name;
  std::string markup;
  bool rich;
  std::string plain;
  std::vector<Color> colors;  // empty: every character in kBase
};

void PrintTo(const MarkupCase& c, std::ostream* os) {
  *os << c.name;
}

class RichTextMarkup : public testing::TestWithParam<MarkupCase> {};

TEST_P(RichTextMarkup, StripsColorTagsAndColoursEachCharacter) {
  const MarkupCase& c = GetParam();
  // Parsing works on code points, not bytes: "油量" is six bytes in UTF-8 but needs two colours.
  const StyledText styled = ParseRichText(DecodeUtf8(c.markup), kBase, c.rich);
  EXPECT_EQ(EncodeUtf8(styled.chars), c.plain);
  // The two lists run in parallel, one colour for each character that is left after the tags are
  // removed.
  ASSERT_EQ(styled.colors.size(), styled.chars.size());
  std::vector<Color> expected = c.colors;
  if (expected.empty()) expected.assign(styled.chars.size(), kBase);
  EXPECT_EQ(styled.colors, expected);
}

// A closing tag returns to the enclosing colour, not straight to the base: in the nested case 甲 is
// red, 乙 blue, 丙 red again and 丁 the base. An opening tag with a bad value stays as text and opens
// nothing, so the "</color>" after "#GG0000" has no partner and stays as text too. An unclosed tag
// colours everything up to the end.
INSTANTIATE_TEST_SUITE_P(
    Cases, RichTextMarkup,
    testing::Values(
        MarkupCase{"Rgb", "<color=#FF0000>油</color>量", true, "油量", {kRed, kBase}},
        MarkupCase{"RgbaAndUnclosed", "<color=#00FF0080>满", true, "满", {kHalfGreen}},
        MarkupCase{"Nested",
                   "<color=#ff0000>甲<color=#0000FF>乙</color>丙</color>丁",
                   true,
                   "甲乙丙丁",
                   {kRed, kBlue, kRed, kBase}},
        MarkupCase{"TagNameIgnoresCase", "<COLOR=#FF0000>a</Color>", true, "a", {kRed}},
        MarkupCase{"NamedColour", "<color=red>危</color>", true, "危", {kRed}},
        MarkupCase{"QuotedValue", "<color=\"#0000FF\">b</color>", true, "b", {kBlue}},
        MarkupCase{"UnknownTagsStayText", "<b>粗</b>", true, "<b>粗</b>", {}},
        MarkupCase{"BadHexStaysText", "<color=#GG0000>x</color>", true, "<color=#GG0000>x</color>", {}},
        MarkupCase{"WrongLengthHexStaysText", "<color=#FFF>x", true, "<color=#FFF>x", {}},
        MarkupCase{"UnmatchedCloseStaysText", "a</color>", true, "a</color>", {}},
        MarkupCase{"ComparisonIsNotATag", "1 < 2 > 0", true, "1 < 2 > 0", {}},
        MarkupCase{"LoneBracket", "速度<", true, "速度<", {}},
        MarkupCase{"RichOffIsLiteral", "<color=#FF0000>a</color>", false, "<color=#FF0000>a</color>", {}}),
    [](const testing::TestParamInfo<MarkupCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace wr
