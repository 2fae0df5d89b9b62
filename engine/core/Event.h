#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace wr {

// Multicast notification. Handlers may add or remove handlers (themselves
// included) or destroy objects while the event is being invoked: removal
// takes effect at once, handlers added during an invoke run from the next one.
template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;
  using Id = uint64_t;

  Id Add(Handler h) {
    Id id = nextId_++;
    entries_->push_back({id, std::move(h), true, nullptr});
    return id;
  }
  // Adds under a key, first removing any handler with the same key, so that
  // "remove then add" by an installer can never subscribe twice.
  Id AddUnique(const void* key, Handler h) {
    RemoveByKey(key);
    Id id = nextId_++;
    entries_->push_back({id, std::move(h), true, key});
    return id;
  }
  void RemoveByKey(const void* key) {
    for (auto& e : *entries_)
      if (e.key == key) e.alive = false;
    Compact();
  }
  // Removes by id; unknown ids are ignored.
  void Remove(Id id) {
    for (auto& e : *entries_)
      if (e.id == id) e.alive = false;
    Compact();
  }
  void RemoveAll() {
    for (auto& e : *entries_) e.alive = false;
    Compact();
  }
  int Count() const {
    int n = 0;
    for (auto& e : *entries_) n += e.alive;
    return n;
  }
  bool Empty() const { return Count() == 0; }

  void Invoke(Args... args) {
    auto keep = entries_;  // the list stays valid even if *this dies in a handler
    ++keep->invoking;
    size_t n = keep->size();
    for (size_t i = 0; i < n && i < keep->size(); ++i) {
      if (!(*keep)[i].alive) continue;
      Handler h = (*keep)[i].handler;  // copy: the entry may be erased meanwhile
      h(args...);
    }
    --keep->invoking;
    if (keep->invoking == 0) keep->EraseDead();
  }
  void operator()(Args... args) { Invoke(args...); }

 private:
  struct Entry {
    Id id;
    Handler handler;
    bool alive;
    const void* key;
  };
  struct List : std::vector<Entry> {
    int invoking = 0;
    void EraseDead() {
      std::erase_if(*this, [](const Entry& e) { return !e.alive; });
    }
  };
  void Compact() {
    if (entries_->invoking == 0) entries_->EraseDead();
  }
  std::shared_ptr<List> entries_ = std::make_shared<List>();
  Id nextId_ = 1;
};

}  // namespace wr
