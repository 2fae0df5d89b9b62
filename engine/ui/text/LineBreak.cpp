#include "engine/ui/text/LineBreak.h"

#include <limits>

namespace wr {

bool IsCjkBreakable(char32_t c) {
  return (c >= 0x2E80 && c <= 0x2FFF) ||  // radicals, ideographic description
         (c >= 0x3000 && c <= 0x303F) ||  // CJK symbols and punctuation
         (c >= 0x3040 && c <= 0x31FF) ||  // kana, bopomofo, kanbun
         (c >= 0x3200 && c <= 0x4DBF) ||  // enclosed, compatibility, extension A
         (c >= 0x4E00 && c <= 0x9FFF) ||  // unified ideographs
         (c >= 0xAC00 && c <= 0xD7AF) ||  // hangul syllables
         (c >= 0xF900 && c <= 0xFAFF) ||  // compatibility ideographs
         (c >= 0xFE30 && c <= 0xFE4F) ||  // vertical/compatibility forms
         (c >= 0xFF00 && c <= 0xFFEF) ||  // full-width forms (，！？（）etc.)
         (c >= 0x20000 && c <= 0x3FFFF);  // supplementary ideographs
}

bool IsBreakSpace(char32_t c) {
  return c == U' ' || c == U'\t' || c == 0x3000 || c == 0x200B;
}

bool IsNoLineStart(char32_t c) {
  static constexpr std::u32string_view kNoStart =
      U"，。！？）：；、,.!?):;"
      U"”’」』》〉】〕］｝〗〙…‥·・ー～%％";
  return kNoStart.find(c) != std::u32string_view::npos;
}

bool IsNoLineEnd(char32_t c) {
  static constexpr std::u32string_view kNoEnd = U"（(“‘「『《〈【〔［｛〖〘";
  return kNoEnd.find(c) != std::u32string_view::npos;
}

bool CanBreakBefore(std::u32string_view text, size_t i) {
  if (i == 0 || i >= text.size()) return false;
  const char32_t prev = text[i - 1];
  const char32_t cur = text[i];
  if (prev == U'\n' || cur == U'\n') return false;  // hard breaks are handled separately
  if (IsNoLineStart(cur) || IsNoLineEnd(prev)) return false;
  if (IsBreakSpace(cur) && cur != 0x3000) return false;  // spaces stay at the end of the line
  if (IsBreakSpace(prev)) return true;
  return IsCjkBreakable(prev) || IsCjkBreakable(cur);
}

namespace {

// Box widths often come from float layout math; don't wrap a line that fits
// to within rounding.
constexpr float kWidthSlack = 1e-3f;

float ContentWidth(std::u32string_view text, std::span<const float> advances, size_t begin, size_t end) {
  while (end > begin && IsBreakSpace(text[end - 1])) --end;
  float w = 0;
  for (size_t i = begin; i < end; ++i) w += advances[i];
  return w;
}

// Where to split a run that has no allowed break: as late as possible
// before `overflow`, but not so that the next line starts with closing
// punctuation or this one ends with an opening bracket.
size_t EmergencyBreak(std::u32string_view text, size_t lineStart, size_t overflow) {
  for (size_t b = overflow; b > lineStart + 1; --b) {
    if (!IsNoLineStart(text[b]) && !IsNoLineEnd(text[b - 1])) return b;
  }
  return overflow;
}

void BreakParagraph(std::u32string_view text, std::span<const float> advances, size_t begin, size_t end,
                    float maxWidth, std::vector<LineSpan>& out) {
  size_t lineStart = begin;
  while (true) {
    float width = 0;
    size_t lastBreak = 0;  // 0: none on this line (a break is never before lineStart)
    size_t splitAt = end;
    for (size_t i = lineStart; i < end; ++i) {
      if (i > lineStart && CanBreakBefore(text, i)) lastBreak = i;
      const float adv = advances[i];
      if (!IsBreakSpace(text[i]) && i > lineStart && width + adv > maxWidth + kWidthSlack) {
        splitAt = lastBreak > lineStart ? lastBreak : EmergencyBreak(text, lineStart, i);
        break;
      }
      width += adv;
    }
    out.push_back({lineStart, splitAt, ContentWidth(text, advances, lineStart, splitAt)});
    if (splitAt >= end) return;
    lineStart = splitAt;
  }
}

}  // namespace

std::vector<LineSpan> BreakLines(std::u32string_view text, std::span<const float> advances, float maxWidth) {
  std::vector<LineSpan> lines;
  if (advances.size() < text.size()) text = text.substr(0, advances.size());
  const float limit = maxWidth > 0 ? maxWidth : std::numeric_limits<float>::infinity();
  size_t paragraphStart = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == U'\n') {
      BreakParagraph(text, advances, paragraphStart, i, limit, lines);
      paragraphStart = i + 1;
    }
  }
  return lines;
}

}  // namespace wr
