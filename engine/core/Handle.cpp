/*
 * Gives every live EngineObject a slot in one process-wide table: the constructor claims a slot,
 * reusing freed ones first, the destructor gives it back, and Resolve finds the object again from
 * a packed slot and generation.
 */
#include "engine/core/Handle.h"

namespace wr {
namespace {
struct Slot {
  EngineObject* object = nullptr;
  uint32_t generation = 0;
};
struct Table {
  std::vector<Slot> slots{1};  // slot 0 is never used so that id 0 means empty
  std::vector<uint32_t> free;
  size_t live = 0;
};
Table& GetTable() {
  static Table table;
  return table;
}
}  // namespace

EngineObject::EngineObject() {
  Table& t = GetTable();
  if (!t.free.empty()) {
    slot_ = t.free.back();
    t.free.pop_back();
  } else {
    slot_ = static_cast<uint32_t>(t.slots.size());
    t.slots.emplace_back();
  }
  Slot& s = t.slots[slot_];
  // The generation is odd while the slot is occupied. A new slot goes from 0 to 1 here, to 2 on
  // destruction and to 3 for its next owner, so an id holding 1 misses.
  generation_ = ++s.generation;
  s.object = this;
  ++t.live;
}

EngineObject::~EngineObject() {
  Table& t = GetTable();
  Slot& s = t.slots[slot_];
  s.object = nullptr;
  ++s.generation;  // every outstanding handle to this slot now misses
  t.free.push_back(slot_);
  --t.live;
}

namespace handles {
EngineObject* Resolve(uint64_t id) {
  Table& t = GetTable();
  uint32_t slot = static_cast<uint32_t>(id & 0xffffffffu);
  uint32_t gen = static_cast<uint32_t>(id >> 32);
  if (slot == 0 || slot >= t.slots.size()) return nullptr;
  const Slot& s = t.slots[slot];
  return s.generation == gen ? s.object : nullptr;
}
size_t LiveCount() { return GetTable().live; }
}  // namespace handles

}  // namespace wr
