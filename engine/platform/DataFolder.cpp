/*
 * Picks the player's data folder from the environment and, as a separate step, makes it usable.
 * UserDataFolder only computes a path and never touches the disk; EnsureDataFolder creates and
 * checks the one it is given. Both report failure through `error` and leave it alone on success.
 */
#include "engine/platform/DataFolder.h"

#include <unistd.h>

#include <cstdlib>
#include <system_error>

#ifdef __ANDROID__
#include <SDL2/SDL_system.h>
#endif

namespace wr {
namespace {

constexpr const char* kFolderName = "wasteland-road";

// An empty variable counts as unset, so WR_DATA_DIR="" falls through to the next rule instead of
// yielding an empty path.
const char* Env(const char* name) {
  const char* v = std::getenv(name);
  return (v && *v) ? v : nullptr;
}

}  // namespace

std::optional<std::filesystem::path> UserDataFolder(std::string& error) {
  if (const char* dir = Env("WR_DATA_DIR")) return std::filesystem::path(dir);
#ifdef __ANDROID__
  if (const char* internal = SDL_AndroidGetInternalStoragePath()) return std::filesystem::path(internal);
#endif
  // The XDG spec says relative values are to be ignored.
  if (const char* xdg = Env("XDG_DATA_HOME"); xdg && xdg[0] == '/')
    return std::filesystem::path(xdg) / kFolderName;
  if (const char* home = Env("HOME")) return std::filesystem::path(home) / ".local" / "share" / kFolderName;
  error = "no data folder: neither XDG_DATA_HOME nor HOME is set; pass --data DIR";
  return std::nullopt;
}

bool EnsureDataFolder(const std::filesystem::path& dir, std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    error = "cannot create data folder " + dir.string() + ": " + ec.message() + "; pass --data DIR";
    return false;
  }
  if (!std::filesystem::is_directory(dir, ec)) {
    error = "data folder " + dir.string() + " is not a folder; pass --data DIR";
    return false;
  }
  // Creating files in a folder takes search permission (X_OK) as well as write permission.
  if (::access(dir.c_str(), W_OK | X_OK) != 0) {
    error = "data folder " + dir.string() + " is not writable; pass --data DIR";
    return false;
  }
  return true;
}

}  // namespace wr
