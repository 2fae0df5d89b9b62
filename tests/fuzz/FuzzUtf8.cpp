// The UTF-8 decoder: every output is a Unicode scalar value, valid input
// comes back byte for byte, and decoding is stable under re-encoding.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Text.h"
#include "tests/fuzz/FuzzCommon.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::u32string decoded = wr::DecodeUtf8(bytes);
  WR_FUZZ_CHECK(decoded.size() <= size);
  bool replaced = false;
  for (char32_t c : decoded) {
    WR_FUZZ_CHECK(c <= 0x10FFFF);
    WR_FUZZ_CHECK(c < 0xD800 || c > 0xDFFF);
    replaced |= c == 0xFFFD;
  }
  const std::string encoded = wr::EncodeUtf8(decoded);
  WR_FUZZ_CHECK(wr::DecodeUtf8(encoded) == decoded);
  if (!replaced) WR_FUZZ_CHECK(encoded == bytes);
  return 0;
}
