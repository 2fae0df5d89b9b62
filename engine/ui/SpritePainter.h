#pragma once
#include <memory>

#include "engine/ui/Sprite.h"

namespace wr {

enum class PainterIcon { Plus, Minus, Cross, Check, Pause, Play, Menu };
enum class ArrowDirection { Up, Down, Left, Right };

// Procedural art for the game's widgets: anti-aliased shapes painted into
// RGBA8 sprites (one texel of soft edge). Shapes meant to stretch carry
// nine-slice borders so a small texture serves any button size.
namespace sprite_painter {
// Rounded rectangle with an optional inner border line; border = radius + 1 slices.
std::shared_ptr<Sprite> RoundedRect(int width, int height, float radius, const Color& fill,
                                    float lineWidth = 0, const Color& lineColor = Color::White());
std::shared_ptr<Sprite> Circle(int diameter, const Color& color);
// A size x size square filled outside the quarter circle centred on its
// bottom-right texel corner: what a rounded screen corner hides (top-left
// corner; mirror the image for the others).
std::shared_ptr<Sprite> CornerMask(int size, const Color& color);
std::shared_ptr<Sprite> Ring(int diameter, float thickness, const Color& color);
std::shared_ptr<Sprite> Arrow(int size, ArrowDirection direction, const Color& color);
std::shared_ptr<Sprite> Icon(PainterIcon icon, int size, const Color& color, float strokeWidth = 0);
// Signed distance (texels, negative inside) of the shape the painter fills;
// exposed so that tests and custom art can reuse the same edges.
float RoundedRectDistance(Vec2 p, Vec2 size, float radius);
}  // namespace sprite_painter

}  // namespace wr
