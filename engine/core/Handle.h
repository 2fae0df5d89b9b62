#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace wr {

// Every scene object and component is an EngineObject with a slot in the
// process-wide handle table. A Handle<T> holds (slot, generation) and reads
// empty once its target is destroyed, so nothing held across frames dangles.
// Generations only grow, so a handle kept across an engine restart stays empty.
class EngineObject {
 public:
  EngineObject();
  virtual ~EngineObject();
  EngineObject(const EngineObject&) = delete;
  EngineObject& operator=(const EngineObject&) = delete;

  uint32_t HandleSlot() const { return slot_; }
  uint32_t HandleGeneration() const { return generation_; }
  // Packed id: generation in the high half. Never 0 for a live object.
  uint64_t HandleId() const { return (static_cast<uint64_t>(generation_) << 32) | slot_; }

 private:
  uint32_t slot_;
  uint32_t generation_;
};

namespace handles {
// Returns the live object for a packed id, or nullptr.
EngineObject* Resolve(uint64_t id);
size_t LiveCount();
}  // namespace handles

template <class T>
class Handle {
 public:
  using Target = T;

  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(const T* target) : id_(target ? ToBase(target)->HandleId() : 0) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Handle(const Handle<U>& other) : Handle(other.Get()) {}

  // A handle to the object with this packed id. An object that is alive but
  // not a T is refused (the handle stays empty), so an id can never pun one
  // type as another; tools that want to say why check first through the
  // field table (wr::CheckReference).
  static Handle FromId(uint64_t id) {
    Handle h;
    if (EngineObject* o = id ? handles::Resolve(id) : nullptr; o && !dynamic_cast<T*>(o)) return h;
    h.id_ = id;
    return h;
  }

  T* Get() const {
    if (id_ == 0) return nullptr;
    EngineObject* o = handles::Resolve(id_);
    if (!o) return nullptr;
    if constexpr (std::is_base_of_v<EngineObject, T>) {
      return static_cast<T*>(o);
    } else {
      return dynamic_cast<T*>(o);
    }
  }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Handle& o) const { return Get() == o.Get(); }
  bool operator==(const T* p) const { return Get() == p; }
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }

  uint64_t Id() const { return id_; }
  void Reset() { id_ = 0; }

 private:
  static const EngineObject* ToBase(const T* t) {
    if constexpr (std::is_base_of_v<EngineObject, T>) {
      return t;
    } else {
      return dynamic_cast<const EngineObject*>(t);
    }
  }
  uint64_t id_ = 0;
};

}  // namespace wr
