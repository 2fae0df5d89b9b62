#include "engine/storage/PreferenceStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/Log.h"

namespace wr {
namespace fs = std::filesystem;

namespace {

std::string ErrnoText(const char* what, const fs::path& path) {
  return std::string(what) + " " + path.string() + ": " + std::strerror(errno);
}

// Reads the whole file; false with `missing` set when it does not exist.
bool ReadFile(const fs::path& path, std::string& out, bool& missing, std::string& error) {
  missing = false;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    missing = errno == ENOENT;
    error = ErrnoText("cannot open", path);
    return false;
  }
  out.clear();
  char buf[64 * 1024];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = ErrnoText("cannot read", path);
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return true;
}

bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

bool SyncFolder(const fs::path& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

const char* Env(const char* name) {
  const char* v = std::getenv(name);
  return (v && *v) ? v : nullptr;
}

}  // namespace

PreferenceStore::PreferenceStore(fs::path folder) : folder_(std::move(folder)) {
  Load();
}

fs::path PreferenceStore::DefaultFolder() {
  if (const char* dir = Env("WR_DATA_DIR")) return fs::path(dir);
  // The XDG spec says relative values are invalid and must be ignored.
  if (const char* xdg = Env("XDG_DATA_HOME"); xdg && fs::path(xdg).is_absolute())
    return fs::path(xdg) / "wasteland-road";
  if (const char* home = Env("HOME")) return fs::path(home) / ".local" / "share" / "wasteland-road";
  Log::Warning("Prefs: neither WR_DATA_DIR, XDG_DATA_HOME nor HOME is set; using ./wasteland-road");
  return fs::path("wasteland-road");
}

void PreferenceStore::Load() {
  values_.clear();
  dirty_ = false;
  storeGood_ = false;

  std::string bytes, error;
  bool missing = false;
  if (ReadFile(StorePath(), bytes, missing, error) && DecodePrefs(bytes, values_, error)) {
    storeGood_ = true;
    return;
  }
  std::string storeProblem = missing ? "missing" : error;

  std::string backupError;
  bool backupMissing = false;
  if (ReadFile(BackupPath(), bytes, backupMissing, backupError) && DecodePrefs(bytes, values_, backupError)) {
    Log::Warning("Prefs: store " + StorePath().string() + " unusable (" + storeProblem +
                 "); loaded the backup");
    // The next flush must rewrite the primary store even if nothing changes.
    dirty_ = true;
    return;
  }
  values_.clear();
  if (missing && backupMissing) return;  // first run
  Log::Warning("Prefs: store " + StorePath().string() + " unusable (" + storeProblem +
               ") and backup unusable (" + (backupMissing ? "missing" : backupError) +
               "); starting with empty preferences");
}

bool PreferenceStore::HasKey(std::string_view key) const {
  return values_.find(key) != values_.end();
}

std::optional<PrefType> PreferenceStore::TypeOf(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return static_cast<PrefType>(it->second.index());
}

int PreferenceStore::GetInt(std::string_view key, int def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  const auto* v = std::get_if<int32_t>(&it->second);
  return v ? *v : def;
}

float PreferenceStore::GetFloat(std::string_view key, float def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  const auto* v = std::get_if<float>(&it->second);
  return v ? *v : def;
}

std::string PreferenceStore::GetString(std::string_view key, std::string def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  const auto* v = std::get_if<std::string>(&it->second);
  return v ? *v : def;
}

void PreferenceStore::Set(std::string_view key, PrefValue value) {
  auto it = values_.find(key);
  if (it == values_.end()) {
    values_.emplace(std::string(key), std::move(value));
    dirty_ = true;
    return;
  }
  // Floats compare by bits so that -0.0 over 0.0 (or a NaN) still counts as
  // a change; the variant's operator== would call them equal or never equal.
  bool same = it->second.index() == value.index();
  if (same) {
    if (const auto* f = std::get_if<float>(&value))
      same = std::bit_cast<uint32_t>(*f) == std::bit_cast<uint32_t>(std::get<float>(it->second));
    else
      same = it->second == value;
  }
  if (same) return;
  it->second = std::move(value);
  dirty_ = true;
}

void PreferenceStore::SetInt(std::string_view key, int value) {
  Set(key, static_cast<int32_t>(value));
}
void PreferenceStore::SetFloat(std::string_view key, float value) {
  Set(key, value);
}
void PreferenceStore::SetString(std::string_view key, std::string_view value) {
  Set(key, std::string(value));
}

void PreferenceStore::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  dirty_ = true;
}

void PreferenceStore::DeleteAll() {
  if (values_.empty()) return;
  values_.clear();
  dirty_ = true;
}

std::vector<std::string> PreferenceStore::Keys() const {
  std::vector<std::string> keys;
  keys.reserve(values_.size());
  for (const auto& [key, value] : values_) keys.push_back(key);
  return keys;
}

bool PreferenceStore::Flush() {
  if (!dirty_) return true;
  std::error_code ec;
  fs::create_directories(folder_, ec);
  if (ec) {
    Log::Error("Prefs: flush failed: cannot create " + folder_.string() + ": " + ec.message());
    return false;
  }
  if (!WriteDurably(EncodePrefs(values_))) return false;
  dirty_ = false;
  storeGood_ = true;
  return true;
}

// Order matters for crash safety: (1) the new bytes become durable under a
// temporary name; (2) the current good store gains a second name, prefs.bak,
// so prefs.dat never disappears; (3) rename swaps prefs.dat to the new bytes
// in one step; (4) the folder is synced so the renames survive power loss.
// A crash before (3) leaves the old store; after (3), the new one.
bool PreferenceStore::WriteDurably(const std::string& bytes) {
  const fs::path tmp = TempPath();
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    Log::Error("Prefs: flush failed: " + ErrnoText("cannot create", tmp));
    return false;
  }
  if (!WriteAll(fd, bytes) || ::fsync(fd) != 0) {
    Log::Error("Prefs: flush failed: " + ErrnoText("cannot write", tmp));
    ::close(fd);
    ::unlink(tmp.c_str());
    return false;
  }
  if (::close(fd) != 0) {
    Log::Error("Prefs: flush failed: " + ErrnoText("cannot close", tmp));
    ::unlink(tmp.c_str());
    return false;
  }
  if (storeGood_ && !KeepBackup()) {
    // The store itself is still intact, so carry on; only the safety net is older.
    Log::Warning("Prefs: could not refresh the backup; keeping the older one");
  }
  if (::rename(tmp.c_str(), StorePath().c_str()) != 0) {
    Log::Error("Prefs: flush failed: " + ErrnoText("cannot replace", StorePath()));
    ::unlink(tmp.c_str());
    return false;
  }
  if (!SyncFolder(folder_)) {
    // The rename has happened; only its durability across power loss is in doubt.
    Log::Warning("Prefs: " + ErrnoText("cannot sync folder", folder_));
  }
  return true;
}

// Makes prefs.bak name the bytes prefs.dat holds now, atomically replacing the
// older backup. A hard link costs no copy and keeps prefs.dat in place; where
// links are unsupported, moving prefs.dat aside is still safe because loading
// falls back to the backup while prefs.dat is momentarily absent.
bool PreferenceStore::KeepBackup() {
  const fs::path staging = folder_ / "prefs.bak.tmp";
  ::unlink(staging.c_str());
  if (::link(StorePath().c_str(), staging.c_str()) == 0) {
    bool ok = ::rename(staging.c_str(), BackupPath().c_str()) == 0;
    // rename() is a no-op when both names already share the file, leaving the staging name behind.
    ::unlink(staging.c_str());
    return ok;
  }
  if (errno == ENOENT) return false;
  return ::rename(StorePath().c_str(), BackupPath().c_str()) == 0;
}

}  // namespace wr
