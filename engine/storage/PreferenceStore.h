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
  // damaged one falls back to the backup, then to empty, with a warning. The
  // damaged bytes stay on disk until a successful flush replaces them.
  explicit PreferenceStore(std::filesystem::path folder);

  // $WR_DATA_DIR if set, else $XDG_DATA_HOME/wasteland-road, else
  // $HOME/.local/share/wasteland-road.
  static std::filesystem::path DefaultFolder();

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

  const std::filesystem::path& Folder() const { return folder_; }
  std::filesystem::path StorePath() const { return folder_ / "prefs.dat"; }
  std::filesystem::path BackupPath() const { return folder_ / "prefs.bak"; }
  std::filesystem::path TempPath() const { return folder_ / "prefs.tmp"; }

 private:
  void Load();
  void Set(std::string_view key, PrefValue value);
  bool WriteDurably(const std::string& bytes);
  bool KeepBackup();

  std::filesystem::path folder_;
  PrefMap values_;
  bool dirty_ = false;
  // Whether prefs.dat is known to hold a good store, i.e. is worth keeping as
  // the backup. A damaged store must never overwrite a good backup.
  bool storeGood_ = false;
};

}  // namespace wr
