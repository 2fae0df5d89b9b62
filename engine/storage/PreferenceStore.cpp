#include "engine/storage/PreferenceStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "engine/core/Log.h"

namespace wr {
namespace fs = std::filesystem;

namespace {

std::string ErrnoText(const char* what, const fs::path& path) {
  return std::string(what) + " " + path.string() + ": " + std::strerror(errno);
}

// What reading a store file found. Only Ok and Missing say anything about the
// player's data; Unreadable means the bytes may well be intact but could not
// be looked at, so nothing may be written over them.
enum class ReadResult { Ok, Missing, Unreadable, Damaged };

// Reads a whole store file of at most kMaxStoreBytes. Checks the file before
// reading: a FIFO, device or folder is refused without waiting on it (the
// open never blocks), and an oversized file is called damaged unread, so a
// 20 GB file or a link to /dev/zero costs nothing at start-up.
ReadResult ReadFile(const fs::path& path, std::string& out, std::string& error) {
  out.clear();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    // ENOTDIR: a part of the folder's path is a file, so no store exists there.
    if (errno == ENOENT || errno == ENOTDIR) return ReadResult::Missing;
    error = ErrnoText("cannot open", path);
    return ReadResult::Unreadable;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    error = ErrnoText("cannot inspect", path);
    ::close(fd);
    return ReadResult::Unreadable;
  }
  if (!S_ISREG(st.st_mode)) {
    error = path.string() + " is not a regular file";
    ::close(fd);
    return ReadResult::Unreadable;
  }
  if (st.st_size > static_cast<off_t>(kMaxStoreBytes)) {
    error = "file is " + std::to_string(st.st_size) + " bytes, more than a store can be";
    ::close(fd);
    return ReadResult::Damaged;
  }
  char buf[64 * 1024];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n < 0) {
      error = ErrnoText("cannot read", path);
      ::close(fd);
      return ReadResult::Unreadable;
    }
    if (n == 0) break;
    // The file may grow while it is read; the cap holds regardless.
    if (out.size() + static_cast<size_t>(n) > kMaxStoreBytes) {
      error = "file grew past " + std::to_string(kMaxStoreBytes) + " bytes while being read";
      ::close(fd);
      return ReadResult::Damaged;
    }
    out.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return ReadResult::Ok;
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

}  // namespace

PreferenceStore::PreferenceStore(fs::path folder) : folder_(std::move(folder)) {
  Load();
}

void PreferenceStore::Load() {
  values_.clear();
  dirty_ = false;
  storeGood_ = false;
  storeDamaged_ = false;
  storeBlocked_.clear();

  std::string bytes, error;
  ReadResult store = ReadFile(StorePath(), bytes, error);
  if (store == ReadResult::Ok) {
    if (DecodePrefs(bytes, values_, error)) {
      storeGood_ = true;
      return;
    }
    store = ReadResult::Damaged;
  }
  if (store == ReadResult::Damaged) storeDamaged_ = true;
  if (store == ReadResult::Unreadable) {
    // The file may hold the player's whole progress behind a permission or
    // a failing disk; replacing it would destroy what we never saw.
    storeBlocked_ = error;
    Log::Error("Prefs: store " + StorePath().string() + " cannot be read (" + error +
               "); playing on in memory, and nothing will be saved over it until it is readable again");
  }
  std::string storeProblem = store == ReadResult::Missing ? "missing" : error;

  std::string backupError;
  ReadResult backup = ReadFile(BackupPath(), bytes, backupError);
  if (backup == ReadResult::Ok && DecodePrefs(bytes, values_, backupError)) {
    Log::Warning("Prefs: store " + StorePath().string() + " unusable (" + storeProblem +
                 "); loaded the backup");
    // The next flush must rewrite the primary store even if nothing changes.
    dirty_ = true;
    return;
  }
  values_.clear();
  if (store == ReadResult::Missing && backup == ReadResult::Missing) return;  // first run
  Log::Warning("Prefs: store " + StorePath().string() + " unusable (" + storeProblem +
               ") and backup unusable (" + (backup == ReadResult::Missing ? "missing" : backupError) +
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
  if (!storeBlocked_.empty()) {
    Log::Error("Prefs: flush refused: " + StorePath().string() + " could not be read (" + storeBlocked_ +
               ") and would be lost; fix or move it away, then restart");
    return false;
  }
  std::error_code ec;
  fs::create_directories(folder_, ec);
  if (ec) {
    Log::Error("Prefs: flush failed: cannot create " + folder_.string() + ": " + ec.message());
    return false;
  }
  if (!WriteDurably(EncodePrefs(values_))) return false;
  dirty_ = false;
  storeGood_ = true;
  storeDamaged_ = false;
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
  if (storeDamaged_ && !SetDamagedAside()) {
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

// Renames the damaged store to prefs.dat.damaged-<UTC time>, so whatever it
// holds can still be examined or mended after the new store replaces it. A
// rename touches no bytes, so even a huge sparse file moves at no cost.
bool PreferenceStore::SetDamagedAside() {
  std::time_t t = std::time(nullptr);
  std::tm utc{};
  ::gmtime_r(&t, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
  fs::path aside = folder_ / (std::string("prefs.dat.damaged-") + stamp);
  // Two damaged stores within one second keep distinct names.
  for (int n = 1; ::access(aside.c_str(), F_OK) == 0; ++n)
    aside = folder_ / (std::string("prefs.dat.damaged-") + stamp + "-" + std::to_string(n));
  if (::rename(StorePath().c_str(), aside.c_str()) != 0) {
    if (errno == ENOENT) return true;  // gone meanwhile: nothing left to keep
    Log::Error("Prefs: flush failed: " + ErrnoText("cannot set the damaged store aside as", aside));
    return false;
  }
  Log::Warning("Prefs: kept the damaged store as " + aside.string());
  return true;
}

}  // namespace wr
