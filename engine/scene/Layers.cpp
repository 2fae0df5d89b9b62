/*
 * Holds 32 layer names and a collision matrix with one 32-bit row per layer, where bit b of row a
 * says whether a and b collide. Names are found by linear scan, and an empty name marks a free
 * slot.
 */
#include "engine/scene/Layers.h"

namespace wr {

Layers::Layers() {
  names_[0] = "Default";
  names_[1] = "TransparentFX";
  names_[2] = "Ignore Raycast";
  names_[4] = "Water";
  names_[5] = "UI";
  matrix_.fill(0xffffffffu);
}

int Layers::NameToLayer(std::string_view name) const {
  if (name.empty()) return -1;
  for (int i = 0; i < 32; ++i)
    if (names_[i] == name) return i;
  return -1;
}

const std::string& Layers::LayerToName(int layer) const {
  static const std::string empty;
  return (layer >= 0 && layer < 32) ? names_[layer] : empty;
}

int Layers::Define(std::string_view name) {
  int existing = NameToLayer(name);
  if (existing >= 0) return existing;
  // Slots below 8 are never handed out, even unnamed ones such as 3.
  for (int i = 8; i < 32; ++i) {
    if (names_[i].empty()) {
      names_[i] = std::string(name);
      return i;
    }
  }
  return -1;
}

void Layers::SetName(int layer, std::string name) {
  if (layer >= 0 && layer < 32) names_[layer] = std::move(name);
}

void Layers::SetLayersCollide(int a, int b, bool collide) {
  if (a < 0 || a >= 32 || b < 0 || b >= 32) return;
  if (collide) {
    // Both rows change together, so LayersCollide gives the same answer in either argument order.
    matrix_[a] |= 1u << b;
    matrix_[b] |= 1u << a;
  } else {
    matrix_[a] &= ~(1u << b);
    matrix_[b] &= ~(1u << a);
  }
}

uint32_t Layers::MaskOf(std::initializer_list<std::string_view> names) const {
  uint32_t mask = 0;
  for (auto n : names) {
    int l = NameToLayer(n);
    // Unknown names add nothing. With the built-in names, "Water" and "UI" give bits 4 and 5, a
    // mask of 0x30.
    if (l >= 0) mask |= 1u << l;
  }
  return mask;
}

}  // namespace wr
