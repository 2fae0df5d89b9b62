// The whole store as the game meets it at start-up: the fuzzed bytes stand as
// prefs.dat (and, from the second half of the input, prefs.bak) in a folder,
// the store loads, changes a key and flushes. Nothing may crash, and a store
// that loaded must reload with the change.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/storage/PreferenceStore.h"
#include "tests/fuzz/FuzzCommon.h"

namespace {
std::filesystem::path Folder() {
  static const std::filesystem::path dir = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "wr-fuzz-store-XXXXXX").string();
    return std::filesystem::path(::mkdtemp(pattern.data()));
  }();
  return dir;
}
void Write(const std::filesystem::path& p, const uint8_t* data, size_t size) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  wr::fuzz::Quiet();
  const std::filesystem::path dir = Folder();
  for (const auto& e : std::filesystem::directory_iterator(dir)) std::filesystem::remove(e.path());
  size_t half = size / 2;
  Write(dir / "prefs.dat", data, half);
  if (size > 0 && data[0] & 1) Write(dir / "prefs.bak", data + half, size - half);
  {
    wr::PreferenceStore store(dir);
    WR_FUZZ_CHECK(!store.SavingBlocked());
    store.SetInt("fuzz", 7);
    WR_FUZZ_CHECK(store.Flush());
  }
  wr::PreferenceStore again(dir);
  WR_FUZZ_CHECK(again.GetInt("fuzz") == 7);
  WR_FUZZ_CHECK(!again.Dirty());
  return 0;
}
