/*
 * Converts between Key values and text. Both directions share one name table, and the parser tests
 * names through KeyName, so whatever is printed can be read back.
 */
#include "engine/input/Key.h"

#include <array>

#include "engine/core/Text.h"

namespace wr {
namespace {

// Indexed by the integer value of Key, so "None" must stay in slot 0.
constexpr std::array<std::string_view, kKeyCount> kEnumNames = {
    "None",
#define WR_KEY_NAME(name) #name,
    WR_KEY_LIST(WR_KEY_NAME)
#undef WR_KEY_NAME
};

constexpr std::array<std::string_view, 10> kDigitNames = {"0", "1", "2", "3", "4",
                                                          "5", "6", "7", "8", "9"};

bool IsDigitKey(Key key) { return key >= Key::Alpha0 && key <= Key::Alpha9; }

}  // namespace

std::string_view KeyName(Key key) {
  int index = static_cast<int>(key);
  if (index <= 0 || index >= kKeyCount) return "None";
  // Alpha7 minus Alpha0 is 7, giving "7"; this needs the digit keys to stay consecutive in the
  // list.
  if (IsDigitKey(key)) return kDigitNames[index - static_cast<int>(Key::Alpha0)];
  return kEnumNames[index];
}

Key KeyFromName(std::string_view name) {
  if (name.empty()) return Key::None;
  if (EqualsIgnoreCase(name, "Return")) return Key::Enter;
  if (EqualsIgnoreCase(name, "Esc")) return Key::Escape;
  for (int i = 1; i < kKeyCount; ++i) {
    Key key = static_cast<Key>(i);
    // Digits match under both spellings: "5" and "alpha5" give Key::Alpha5.
    if (EqualsIgnoreCase(name, KeyName(key)) || EqualsIgnoreCase(name, kEnumNames[i])) return key;
  }
  return Key::None;
}

}  // namespace wr
