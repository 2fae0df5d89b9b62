#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/storage/PrefsFile.h"

namespace wr {

enum class PrefType { Int, Float, String };

// No store written by the game comes near this; a larger file is damage.
inline constexpr size_t kMaxStoreBytes = 64u * 1024 * 1024;

// The game's persistent key/value store ("player prefs"). Every Set/Delete
// takes effect in memory at once; Flush() makes the whole state durable in
// one atomic step, so after a crash or power loss the folder holds either the
// previously flushed state or the new one, never a mix. The platform layer
// flushes on pause and quit; nothing flushes implicitly.
//
// Files in the folder: prefs.dat (the store), prefs.bak (the last good store
// before the most recent flush), prefs.tmp (a flush in progress).
// Not thread-safe: one owner, one thread.
class PreferenceStore {
 public:
  // Loads at once. A missing store is a first run (empty, no warning); a
  // damaged one (bad bytes, or larger than kMaxStoreBytes) falls back to the
  // backup, then to empty, with a warning, and the first successful flush
  // first renames it to prefs.dat.damaged-<time>. A store that cannot be read
  // at all (permissions, I/O error, not a regular file) also falls back, but
  // then Flush() refuses to write over it for the life of this object.
  explicit PreferenceStore(std::filesystem::path folder);

  bool HasKey(std::string_view key) const;
  std::optional<PrefType> TypeOf(std::string_view key) const;
  // A key that is missing or holds another type reads as `def`.
  int GetInt(std::string_view key, int def = 0) const;
  float GetFloat(std::string_view key, float def = 0.0f) const;
  std::string GetString(std::string_view key, std::string def = "") const;

  // Setting a key replaces its value and its type.
  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);
  void DeleteKey(std::string_view key);
  void DeleteAll();

  std::vector<std::string> Keys() const;  // sorted bytewise
  // True when memory differs from what the last successful flush (or load
  // from the primary store) put on disk.
  bool Dirty() const { return dirty_; }
  // Writes the state durably. Returns false, logs and stays dirty on failure;
  // the files on disk are then as before the call. A clean store returns true
  // without touching the disk.
  bool Flush();
  // True when prefs.dat could not be read, so flushing is refused.
  bool SavingBlocked() const { return !storeBlocked_.empty(); }

  const std::filesystem::path& Folder() const { return folder_; }
  std::filesystem::path StorePath() const { return folder_ / "prefs.dat"; }
  std::filesystem::path BackupPath() const { return folder_ / "prefs.bak"; }
  std::filesystem::path TempPath() const { return folder_ / "prefs.tmp"; }

 private:
  void Load();
  void Set(std::string_view key, PrefValue value);
  bool WriteDurably(const std::string& bytes);
  bool KeepBackup();
  bool SetDamagedAside();

  std::filesystem::path folder_;
  PrefMap values_;
  bool dirty_ = false;
  // Whether prefs.dat is known to hold a good store, i.e. is worth keeping as
  // the backup. A damaged store must never overwrite a good backup.
  bool storeGood_ = false;
  // prefs.dat held bytes that are not a store; they are renamed aside before
  // the first flush replaces them.
  bool storeDamaged_ = false;
  // Why prefs.dat could not be read; while set, flushing is refused.
  std::string storeBlocked_;
};

}  // namespace wr
