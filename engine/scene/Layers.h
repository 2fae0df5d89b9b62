#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace wr {

// 32 named layers and the layer collision matrix. Built-in names follow the
// usual editor set: 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast", 4 "Water", 5 "UI".
class Layers {
 public:
  Layers();
  static constexpr int kIgnoreRaycast = 2;

  // -1 for an unknown name.
  int NameToLayer(std::string_view name) const;
  const std::string& LayerToName(int layer) const;
  // Names a free user layer (8..31) or returns the existing index; -1 when full.
  int Define(std::string_view name);
  void SetName(int layer, std::string name);

  uint32_t CollisionMask(int layer) const { return (layer >= 0 && layer < 32) ? matrix_[layer] : 0; }
  void SetLayersCollide(int a, int b, bool collide);
  bool LayersCollide(int a, int b) const { return (CollisionMask(a) >> b) & 1u; }
  // Mask of every layer but "Ignore Raycast", the default for queries.
  static constexpr uint32_t kDefaultRaycastMask = ~(1u << kIgnoreRaycast);
  uint32_t MaskOf(std::initializer_list<std::string_view> names) const;

 private:
  std::array<std::string, 32> names_;
  std::array<uint32_t, 32> matrix_;
};

}  // namespace wr
