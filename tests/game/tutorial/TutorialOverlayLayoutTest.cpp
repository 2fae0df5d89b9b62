// The tutorial card's measured layout: width from the text, bounded by the
// screen, the 960-unit cap and the band between the HUD's corner widgets, with
// wrapped text set on even lines; height from the wrapped text and the
// button, bounded by the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game/tutorial/TutorialOverlay.h"

namespace game {
namespace {

using O = TutorialOverlay;

// A stand-in for the text measurement: `chars` glyphs of 35 units on lines
// of 48 units, wrapped greedily at the given width.
auto Text(int chars) {
  return [chars](float width) {
    float full = 35.0f * static_cast<float>(chars);
    int perLine = std::max(1, static_cast<int>(width / 35.0f));
    int lines = (chars + perLine - 1) / perLine;
    return wr::Vec2(std::min(full, 35.0f * static_cast<float>(perLine)), 48.0f * static_cast<float>(lines));
  };
}

TEST(TutorialCardLayout, WidthFollowsTheTextWithinTheScreenAndTheCap) {
  struct Case {
    const char* name;
    wr::Vec2 root;
    int chars;
    int mode;
    float clear;
    float width, height;
  };
  const Case cases[] = {
      // 10 glyphs = 350 + 96 padding, one line: 48 + 64.
      {"short message, wide screen", {2147, 966}, 10, 0, 0, 446, 112},
      // 3 glyphs = 105 + 96 would be narrower than the 320 floor.
      {"tiny message keeps the floor", {1920, 1080}, 3, 0, 0, 320, 112},
      // Long text wraps at the 960 cap: 864 of text holds 24 glyphs a line,
      // so 40 glyphs need 2 lines, set evenly at 20 a line (700) in a 796 card.
      {"long message, wide screen", {2400, 1080}, 40, 0, 0, 796, 160},
      // 25 glyphs would leave one alone under a line of 24: 13 and 12 instead.
      {"no lone glyph on the last line", {2400, 1080}, 25, 0, 0, 551, 160},
      // On a narrow screen: at most 504, 408 of text = 11 a line, 4 lines,
      // set at 10 a line.
      {"long message, narrow screen", {600, 1080}, 40, 0, 0, 446, 256},
      // A screen narrower than the floor: the card is the widest it may be.
      {"screen narrower than the floor", {300, 1080}, 3, 0, 0, 204, 112},
      // Acknowledge and quick assembly add the button block (72 + 16).
      {"with a button", {1920, 1080}, 10, 1, 0, 446, 200},
      {"quick assembly", {1920, 1080}, 10, 2, 0, 446, 200},
      // The band between the vitals and the pause button narrows the card.
      {"between the vitals and the pause button", {1920, 1080}, 40, 0, 300, 586, 208},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    O::CardLayout l = O::Layout(c.root, c.mode, Text(c.chars), c.clear);
    EXPECT_FLOAT_EQ(l.cardSize.x, c.width);
    EXPECT_FLOAT_EQ(l.cardSize.y, c.height);
    EXPECT_FLOAT_EQ(l.textSize.x, std::max(c.width - 96, 1.0f));
    EXPECT_LE(l.cardSize.x, std::max(c.root.x - 96, 1.0f));
    EXPECT_LE(l.cardSize.x, 960);
  }
}

TEST(TutorialCardLayout, AVeryLongMessageNeverOutgrowsTheScreenHeight) {
  // A short, narrow screen: 500 - 64 - 48 = 388 available.
  for (int mode : {0, 1, 2}) {
    SCOPED_TRACE(mode);
    O::CardLayout l = O::Layout({700, 500}, mode, Text(400), 0);
    EXPECT_FLOAT_EQ(l.cardSize.y, 388);
    float button = mode ? 88 : 0;
    EXPECT_FLOAT_EQ(l.textSize.y, 388 - 64 - button) << "the text box shrinks; the text auto-sizes into it";
  }
  // Pushed below the advert row, the card has that much less room.
  O::CardLayout below = O::Layout({700, 500}, 0, Text(400), 0, 230);
  EXPECT_FLOAT_EQ(below.cardSize.y, 500 - 230 - 48);
  EXPECT_FLOAT_EQ(below.textSize.y, 500 - 230 - 48 - 64);
  // Nothing left at all still gives a positive size.
  O::CardLayout l = O::Layout({50, 60}, 2, Text(400), 0);
  EXPECT_GT(l.cardSize.x, 0);
  EXPECT_GT(l.cardSize.y, 0);
  EXPECT_GT(l.textSize.y, 0);
}

TEST(TutorialCardLayout, ShortTextStillGetsTheMinimumTextHeight) {
  auto empty = [](float) { return wr::Vec2(0); };
  O::CardLayout l = O::Layout({1920, 1080}, 0, empty, 0);
  EXPECT_FLOAT_EQ(l.textSize.y, 48);
  EXPECT_FLOAT_EQ(l.cardSize.x, 320);
  // Fractional measurements round up, so the last line is never clipped.
  auto fractional = [](float) { return wr::Vec2(300.2f, 90.1f); };
  l = O::Layout({1920, 1080}, 0, fractional, 0);
  EXPECT_FLOAT_EQ(l.cardSize.x, 397);
  EXPECT_FLOAT_EQ(l.textSize.y, 91);
}

}  // namespace
}  // namespace game
