// The whole store as the game meets it at start-up: the fuzzed bytes stand as
// prefs.dat (and, from the second half of the input, prefs.bak) in a folder,
// the store loads, changes a key and flushes. Nothing may crash, and a store
// that loaded must reload with the change.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/storage/PreferenceStore.h"
#include "tests/fuzz/FuzzCommon.h"

namespace {
// On a memory file system when there is one: the store syncs every flush,
// which on a disk would cap the run at a few hundred inputs a second.
const std::filesystem::path& Folder() {
  // Never destroyed, so the clean-up at exit can still read it.
  static const std::filesystem::path* dir = [] {
    std::filesystem::path base = std::filesystem::temp_directory_path();
    if (std::filesystem::is_directory("/dev/shm")) base = "/dev/shm";
    std::string pattern = (base / "wr-fuzz-store-XXXXXX").string();
    auto* made = new std::filesystem::path(::mkdtemp(pattern.data()));
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(Folder(), ec);
    });
    return made;
  }();
  return *dir;
}
void Write(const std::filesystem::path& p, const uint8_t* data, size_t size) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  wr::fuzz::Quiet();
  const std::filesystem::path& dir = Folder();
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
