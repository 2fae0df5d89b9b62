#pragma once
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace wr {
class GameObject;
class Scene;
}  // namespace wr

// The game's colours and the few shared materials every scene draws with.
// Static geometry carries its colour in the vertices and draws with the one
// white material, so a merged chunk of props is a single draw call.
namespace content::art {

namespace colors {
inline const wr::Color kSand{0.71f, 0.60f, 0.44f, 1};
inline const wr::Color kSandDark{0.60f, 0.50f, 0.36f, 1};
inline const wr::Color kDust{0.78f, 0.69f, 0.54f, 1};
inline const wr::Color kAsphalt{0.24f, 0.24f, 0.26f, 1};
inline const wr::Color kShoulder{0.45f, 0.42f, 0.38f, 1};
inline const wr::Color kLaneWhite{0.88f, 0.87f, 0.82f, 1};
inline const wr::Color kLaneYellow{0.90f, 0.72f, 0.20f, 1};
inline const wr::Color kConcrete{0.58f, 0.57f, 0.54f, 1};
inline const wr::Color kConcreteDark{0.43f, 0.42f, 0.40f, 1};
inline const wr::Color kRustRed{0.55f, 0.26f, 0.16f, 1};
inline const wr::Color kRustOrange{0.66f, 0.38f, 0.18f, 1};
inline const wr::Color kMetal{0.50f, 0.52f, 0.54f, 1};
inline const wr::Color kWood{0.48f, 0.33f, 0.20f, 1};
inline const wr::Color kDeadWood{0.36f, 0.29f, 0.23f, 1};
inline const wr::Color kRock{0.52f, 0.46f, 0.40f, 1};
inline const wr::Color kSignGreen{0.16f, 0.42f, 0.26f, 1};
inline const wr::Color kRubber{0.09f, 0.09f, 0.10f, 1};
inline const wr::Color kGlass{0.32f, 0.42f, 0.48f, 1};
inline const wr::Color kSky{0.80f, 0.72f, 0.58f, 1};
}  // namespace colors

// Per-scene set of materials; build one at the start of a scene builder and
// hand it to every part so that equal surfaces share one material.
struct Palette {
  std::shared_ptr<wr::Material> vertexLit;   // white: vertex colours show as they are
  std::shared_ptr<wr::Material> glass;       // dark, slightly see-through windows
  std::shared_ptr<wr::Material> unlitWhite;  // lamps, lane reflectors
  static Palette Make();
};

std::shared_ptr<wr::Material> Lit(const wr::Color& c);

// A static mesh object under parent (or a scene root when parent is null).
wr::GameObject* AddStaticMesh(wr::Scene& scene, wr::GameObject* parent, const std::string& name, wr::Mesh mesh,
                              std::shared_ptr<wr::Material> material, const wr::Vec3& position = wr::Vec3(0),
                              const wr::Vec3& euler = wr::Vec3(0));

// The colour darkened (k < 1) or brightened, alpha kept.
inline wr::Color Shade(const wr::Color& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// Recolours every vertex (the builders colour them white by default).
wr::Mesh Tinted(wr::Mesh mesh, const wr::Color& c);

}  // namespace content::art
