#include "engine/platform/DataFolder.h"

#include <cstdlib>
#include <string>
#include <system_error>

#include "engine/core/Log.h"

#ifdef __ANDROID__
#include <SDL2/SDL_system.h>
#endif

namespace wr {
namespace {

constexpr const char* kFolderName = "wasteland-road";

const char* Env(const char* name) {
  const char* v = std::getenv(name);
  return (v && *v) ? v : nullptr;
}

std::filesystem::path Preferred() {
  if (const char* dir = Env("WR_DATA_DIR")) return dir;
#ifdef __ANDROID__
  if (const char* internal = SDL_AndroidGetInternalStoragePath()) return internal;
#endif
  // The XDG spec says relative values are to be ignored.
  if (const char* xdg = Env("XDG_DATA_HOME"); xdg && xdg[0] == '/')
    return std::filesystem::path(xdg) / kFolderName;
  if (const char* home = Env("HOME")) return std::filesystem::path(home) / ".local" / "share" / kFolderName;
  return {};
}

bool Ensure(const std::filesystem::path& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec || !std::filesystem::is_directory(dir, ec)) {
    Log::Warning("Platform: cannot create data folder " + dir.string() + ": " + ec.message());
    return false;
  }
  return true;
}

}  // namespace

std::filesystem::path UserDataFolder() {
  std::filesystem::path dir = Preferred();
  if (!dir.empty() && Ensure(dir)) return dir;
  std::error_code ec;
  std::filesystem::path fallback = std::filesystem::temp_directory_path(ec) / kFolderName;
  Log::Warning("Platform: using fallback data folder " + fallback.string());
  Ensure(fallback);
  return fallback;
}

}  // namespace wr
