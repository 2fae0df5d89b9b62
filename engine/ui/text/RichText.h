#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace wr {

// Characters to draw with the colour each one is drawn in.
struct StyledText {
  std::u32string chars;
  std::vector<Color> colors;  // one per char
};

// Parses the markup labels use: <color=#RRGGBB>…</color>, <color=#RRGGBBAA>
// and a few colour names (<color=red>), nested. Anything that is not a
// well-formed colour tag — unknown tags, a stray '<', a </color> with
// nothing open — is kept as literal text. An unclosed tag colours to the
// end. With rich == false the text is taken literally.
StyledText ParseRichText(std::u32string_view text, const Color& baseColor, bool rich);

// "#RRGGBB", "#RRGGBBAA" or a colour name; false if it is none of them.
bool ParseColorValue(std::u32string_view value, Color& out);

}  // namespace wr
