// Leaks one allocation on purpose. The debug suite runs it and expects
// LeakSanitizer to report it: proof that leak checking is on and that the
// system-library suppressions do not hide a leak in the game's own code.
#include <cstdio>

namespace {
struct Cargo {
  int litres = 20;
};
Cargo* Lose() { return new Cargo(); }
}  // namespace

int main() {
  Cargo* c = Lose();
  std::printf("carrying %d litres\n", c->litres);
  c = nullptr;
  return 0;
}
