#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace wr {

// "The first entry of type T" for a list that rarely changes (the engine's
// systems, a scene's extensions), asked on hot paths: the gravity a walking
// player reads twice a step, the physics worlds every query goes through.
// Each type's answer is worked out once with dynamic_cast and kept until the
// owner says the list changed.
class FirstOfTypeCache {
 public:
  template <class T, class List>
  T* Find(const List& list) const {
    const size_t slot = Slot<T>();
    if (slot < entries_.size() && entries_[slot].revision == revision_) return static_cast<T*>(entries_[slot].found);
    T* found = nullptr;
    for (const auto& e : list)
      if (auto* t = dynamic_cast<T*>(e.get())) {
        found = t;
        break;
      }
    if (slot >= entries_.size()) entries_.resize(slot + 1);
    entries_[slot] = {found, revision_};
    return found;
  }
  // Entries were added, removed or replaced.
  void Changed() { ++revision_; }

 private:
  struct Entry {
    void* found = nullptr;
    uint64_t revision = 0;
  };
  static size_t NextSlot() {
    static size_t next = 0;
    return next++;
  }
  template <class T>
  static size_t Slot() {
    static const size_t slot = NextSlot();
    return slot;
  }
  mutable std::vector<Entry> entries_;
  uint64_t revision_ = 1;
};

}  // namespace wr
