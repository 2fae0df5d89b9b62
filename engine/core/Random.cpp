/*
 * Produces repeatable pseudo-random numbers: Seed spreads a 64-bit seed over four 32-bit words,
 * NextU32 advances them, and both Range overloads draw once from it.
 */
#include "engine/core/Random.h"

namespace wr {
namespace {
uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}
}  // namespace

void Random::Seed(uint64_t seed) {
  uint64_t a = SplitMix(seed), b = SplitMix(seed);
  s_[0] = static_cast<uint32_t>(a);
  s_[1] = static_cast<uint32_t>(a >> 32);
  s_[2] = static_cast<uint32_t>(b);
  // The forced low bit keeps the state from being all zero, from which NextU32 would return 0
  // forever.
  s_[3] = static_cast<uint32_t>(b >> 32) | 1u;
}

uint32_t Random::NextU32() {
  uint32_t result = Rotl(s_[1] * 5, 7) * 9;
  uint32_t t = s_[1] << 9;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 11);
  return result;
}

int Random::Range(int a, int b) {
  if (b <= a) return a;
  // The width is taken in 64 bits because it can exceed an int: from -2000000000 to 2000000000 it
  // is 4000000000.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
  return static_cast<int>(a + static_cast<int64_t>(NextU32() % span));
}

float Random::Range(float a, float b) {
  // 24 bits over [0, 2^24] inclusive so that b itself is reachable.
  float t = static_cast<float>(NextU32() % ((1u << 24) + 1)) / static_cast<float>(1u << 24);
  return a + (b - a) * t;
}

}  // namespace wr
