#pragma once
#include <cstdint>

namespace wr {

// Seedable generator (xoshiro128**). One per engine; tests seed it.
class Random {
 public:
  explicit Random(uint64_t seed = 0x5eed1234abcdULL) { Seed(seed); }
  void Seed(uint64_t seed);
  uint32_t NextU32();
  // Integer in [a, b); returns a when b <= a.
  int Range(int a, int b);
  // Float in [a, b], both ends reachable.
  float Range(float a, float b);
  float Value() { return Range(0.0f, 1.0f); }

 private:
  uint32_t s_[4];
};

}  // namespace wr
