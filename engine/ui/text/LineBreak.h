#pragma once
#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

namespace wr {

// One line of a broken text: characters [begin, end) of the input. `end`
// includes trailing spaces, which hang past the edge and are not part of
// `width`. A hard break's '\n' belongs to no line.
struct LineSpan {
  size_t begin = 0;
  size_t end = 0;
  float width = 0;
};

// Han characters, kana, hangul and CJK/full-width punctuation: a line may
// break on either side of them.
bool IsCjkBreakable(char32_t c);
// Spaces where Latin words break; the space stays at the end of its line.
bool IsBreakSpace(char32_t c);
// Closing punctuation a line must not start with (，。！？）：；、 and the
// ASCII , . ! ? ) : ; plus closing quotes and brackets).
bool IsNoLineStart(char32_t c);
// Opening brackets and quotes a line must not end with (（ and ( ...).
bool IsNoLineEnd(char32_t c);
// Whether a line may end before text[i] (0 < i < text.size()).
bool CanBreakBefore(std::u32string_view text, size_t i);

// Greedy line breaking. advances[i] is the pen movement of text[i]; '\n'
// forces a break. maxWidth <= 0 means unlimited (only hard breaks). When a
// line overflows, it ends at the last allowed break; a run with no allowed
// break (a long Latin word) is split by character, still avoiding a
// forbidden line start or end where the run allows it. Always returns at
// least one line, possibly empty.
std::vector<LineSpan> BreakLines(std::u32string_view text, std::span<const float> advances, float maxWidth);

}  // namespace wr
