#pragma once
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <variant>

namespace wr {
class PreferenceStore;
}

namespace game {

// The first-run tutorial's progress. Writes go to an in-memory buffer that
// reads see at once; nothing reaches the preference store until Flush(), so
// the director may record progress every frame without touching the store.
// The buffer lives for the whole process (it survives scene loads). Names
// are given without the "Tutorial1_" prefix.
class TutorialSave {
 public:
  static constexpr int Version = 1;

  static bool HasRecord();   // "Version" reads 1
  static bool IsComplete();  // "Complete" reads 1

  // Resets the record so that the tutorial runs again in the next play
  // scene. Buffered only: the director's next checkpoint flushes it.
  static void BeginNewGame();
  // Deletes what older builds stored (the rust and brush steps).
  static void RemoveLegacyDirtData();
  // A save from before the tutorial existed: mark the tutorial as done.
  static void CompleteLegacySave();

  static bool Done(std::string_view stepId);
  static void SetDone(std::string_view stepId);
  static void Finish();
  static bool Flag(std::string_view name);
  static void SetFlag(std::string_view name) { SetBool(name, true); }
  // Writes only when the stored int differs from 1 / 0.
  static void SetBool(std::string_view name, bool value);
  static bool Has(std::string_view name);
  static float Float(std::string_view name, float fallback);
  static void SetFloat(std::string_view name, float value);
  static std::string String(std::string_view name, std::string_view fallback);
  static void SetString(std::string_view name, std::string_view value);

  // Deletions first, then the buffered writes, then one flush of the store.
  // Returns false when there is no store (the buffer is then kept) or the
  // store could not reach disk (the writes are in the store by then and go
  // out with its next flush).
  static bool Flush();

  // Forgets unflushed progress, as a restart of the process would.
  static void DiscardBuffer();
  // Number of buffered writes and deletions (for tests and the debug dump).
  static size_t PendingCount() { return pending_.size(); }
  static size_t DeletedCount() { return deleted_.size(); }

 private:
  using Value = std::variant<int, float, std::string>;
  static std::string Key(std::string_view name);
  static wr::PreferenceStore* Store();
  static int GetInt(std::string_view name, int fallback);
  static void SetInt(std::string_view name, int value);
  static void Set(std::string_view name, Value value);
  static void Delete(std::string_view name);

  static inline std::map<std::string, Value, std::less<>> pending_;
  static inline std::set<std::string, std::less<>> deleted_;
};

}  // namespace game
