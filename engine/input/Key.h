#pragma once
#include <string_view>

namespace wr {

// Physical keys, named by their position on a US layout (the platform maps
// scancodes, so WASD stays under the left hand on any layout).
// The list is an X-macro so the enum and the names cannot drift apart.
#define WR_KEY_LIST(X)                                                              \
  X(A) X(B) X(C) X(D) X(E) X(F) X(G) X(H) X(I) X(J) X(K) X(L) X(M) X(N) X(O) X(P) \
  X(Q) X(R) X(S) X(T) X(U) X(V) X(W) X(X) X(Y) X(Z)                               \
  X(Alpha0) X(Alpha1) X(Alpha2) X(Alpha3) X(Alpha4)                               \
  X(Alpha5) X(Alpha6) X(Alpha7) X(Alpha8) X(Alpha9)                               \
  X(F1) X(F2) X(F3) X(F4) X(F5) X(F6) X(F7) X(F8) X(F9) X(F10) X(F11) X(F12)      \
  X(Escape) X(Space) X(Enter) X(Tab) X(Backspace) X(Delete) X(Insert)             \
  X(Home) X(End) X(PageUp) X(PageDown) X(CapsLock)                                \
  X(LeftShift) X(RightShift) X(LeftCtrl) X(RightCtrl) X(LeftAlt) X(RightAlt)      \
  X(UpArrow) X(DownArrow) X(LeftArrow) X(RightArrow)                              \
  X(Minus) X(Equals) X(LeftBracket) X(RightBracket) X(Backslash) X(Semicolon)     \
  X(Quote) X(Backquote) X(Comma) X(Period) X(Slash)                               \
  X(Keypad0) X(Keypad1) X(Keypad2) X(Keypad3) X(Keypad4)                          \
  X(Keypad5) X(Keypad6) X(Keypad7) X(Keypad8) X(Keypad9) X(KeypadEnter)

enum class Key : int {
  None = 0,
#define WR_KEY_ENUM(name) name,
  WR_KEY_LIST(WR_KEY_ENUM)
#undef WR_KEY_ENUM
      Count
};

constexpr int kKeyCount = static_cast<int>(Key::Count);

// "Q", "F12", "Space", "Escape", "LeftShift", "UpArrow". Digits read as
// "0".."9"; "None" for Key::None and out-of-range values.
std::string_view KeyName(Key key);
// Inverse of KeyName, ignoring letter case. Also accepts "Alpha0".."Alpha9",
// "Return" for Enter and "Esc" for Escape. Unknown names give Key::None.
Key KeyFromName(std::string_view name);

}  // namespace wr
