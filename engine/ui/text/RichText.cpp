/*
 * Turns marked-up text into two parallel arrays, visible characters and one colour for each.
 * ParseRichText scans left to right, keeping open colour tags on a stack, and uses ParseColorValue
 * to read the value of an opening tag. Anything that is not a well-formed colour tag stays in the
 * output as ordinary text.
 */
#include "engine/ui/text/RichText.h"

#include <array>
#include <utility>

namespace wr {

namespace {

int HexDigit(char32_t c) {
  if (c >= U'0' && c <= U'9') return static_cast<int>(c - U'0');
  if (c >= U'a' && c <= U'f') return static_cast<int>(c - U'a' + 10);
  if (c >= U'A' && c <= U'F') return static_cast<int>(c - U'A' + 10);
  return -1;
}

char32_t Lower(char32_t c) {
  return (c >= U'A' && c <= U'Z') ? c - U'A' + U'a' : c;
}

// Only a is lowered, so b must be given in lower case.
bool EqualsAsciiIgnoreCase(std::u32string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != static_cast<char32_t>(b[i])) return false;
  return true;
}

bool StartsWithAsciiIgnoreCase(std::u32string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && EqualsAsciiIgnoreCase(s.substr(0, prefix.size()), prefix);
}

}  // namespace

// Accepts #RRGGBB, #RRGGBBAA or a name from the table, optionally inside matching quotes. On
// failure out is left untouched.
bool ParseColorValue(std::u32string_view value, Color& out) {
  if (value.size() >= 2 && (value.front() == U'"' || value.front() == U'\'') && value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  if (!value.empty() && value.front() == U'#') {
    value.remove_prefix(1);
    if (value.size() != 6 && value.size() != 8) return false;
    // Alpha starts at 255 for the six-digit form: #FF8000 gives 255, 128, 0, 255.
    std::array<int, 4> bytes{0, 0, 0, 255};
    for (size_t i = 0; i < value.size() / 2; ++i) {
      const int hi = HexDigit(value[2 * i]);
      const int lo = HexDigit(value[2 * i + 1]);
      if (hi < 0 || lo < 0) return false;
      bytes[i] = hi * 16 + lo;
    }
    out = Color::FromBytes(static_cast<uint8_t>(bytes[0]), static_cast<uint8_t>(bytes[1]),
                           static_cast<uint8_t>(bytes[2]), static_cast<uint8_t>(bytes[3]));
    return true;
  }
  static constexpr std::pair<std::string_view, Color> kNamed[] = {
      {"white", Color(1, 1, 1)},           {"black", Color(0, 0, 0)},       {"red", Color(1, 0, 0)},
      {"green", Color(0, 0.5f, 0)},        {"lime", Color(0, 1, 0)},        {"blue", Color(0, 0, 1)},
      {"yellow", Color(1, 0.92f, 0.016f)}, {"orange", Color(1, 0.647f, 0)}, {"grey", Color(0.5f, 0.5f, 0.5f)},
      {"gray", Color(0.5f, 0.5f, 0.5f)},   {"cyan", Color(0, 1, 1)},        {"magenta", Color(1, 0, 1)},
  };
  for (const auto& [name, color] : kNamed) {
    if (EqualsAsciiIgnoreCase(value, name)) {
      out = color;
      return true;
    }
  }
  return false;
}

StyledText ParseRichText(std::u32string_view text, const Color& baseColor, bool rich) {
  StyledText out;
  out.chars.reserve(text.size());
  out.colors.reserve(text.size());
  std::vector<Color> stack;
  // The innermost open tag wins. In "<color=red>a<color=blue>b</color>c</color>d", b is blue, a
  // and c are red, and d has baseColor.
  auto current = [&]() -> const Color& { return stack.empty() ? baseColor : stack.back(); };
  size_t i = 0;
  while (i < text.size()) {
    if (rich && text[i] == U'<') {
      // Stopping at either bracket means a stray '<' cannot swallow a later tag: in
      // "a<b<color=red>" the first '<' meets another '<' and is kept as text.
      const size_t close = text.find_first_of(U"<>", i + 1);
      if (close != std::u32string_view::npos && text[close] == U'>') {
        const std::u32string_view tag = text.substr(i + 1, close - i - 1);
        Color color;
        if (StartsWithAsciiIgnoreCase(tag, "color=") && ParseColorValue(tag.substr(6), color)) {
          stack.push_back(color);
          i = close + 1;
          continue;
        }
        // A closing tag with nothing open is not consumed and shows up as text.
        if (EqualsAsciiIgnoreCase(tag, "/color") && !stack.empty()) {
          stack.pop_back();
          i = close + 1;
          continue;
        }
      }
    }
    // A rejected tag also lands here: its '<' is emitted and scanning resumes at the next
    // character. Pushing to both arrays together keeps their lengths equal.
    out.chars.push_back(text[i]);
    out.colors.push_back(current());
    ++i;
  }
  return out;
}

}  // namespace wr
