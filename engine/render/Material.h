#pragma once
#include <memory>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace wr {

enum class ShaderKind { LitColor, LitTextured, Unlit, UnlitTextured, Outline };

// Plain parameters; the backend holds no state per material, so materials
// can be made and dropped freely.
struct Material {
  ShaderKind shader = ShaderKind::LitColor;
  Color color = Color::White();
  std::shared_ptr<Texture> texture;  // used by the textured kinds; missing = white
  bool transparent = false;          // blended, drawn after opaque, back to front
  bool doubleSided = false;
  Color outlineColor = Color(1.0f, 0.85f, 0.2f, 1.0f);
  float outlineWidth = 0.04f;  // world units, pushed out along the surface
  // Lower queues draw first; within a queue opaque items are grouped for
  // batching and transparent ones sorted by distance.
  int renderQueue = 2000;
};

}  // namespace wr
