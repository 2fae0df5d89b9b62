// The preference store's file format: any bytes either decode or are refused,
// and whatever decodes encodes to bytes that decode to the same values.
#include <cstdint>
#include <string_view>

#include "engine/storage/PrefsFile.h"
#include "tests/fuzz/FuzzCommon.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  wr::fuzz::Quiet();
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  wr::PrefMap values;
  std::string error;
  if (!wr::DecodePrefs(bytes, values, error)) {
    WR_FUZZ_CHECK(!error.empty());
    return 0;
  }
  const std::string again = wr::EncodePrefs(values);
  wr::PrefMap back;
  WR_FUZZ_CHECK(wr::DecodePrefs(again, back, error));
  WR_FUZZ_CHECK(wr::EncodePrefs(back) == again);
  return 0;
}
