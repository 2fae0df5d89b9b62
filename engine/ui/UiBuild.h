#pragma once
#include <string>

#include "engine/ui/Canvas.h"
#include "engine/ui/Widgets.h"

namespace wr {
class Scene;

// Small constructors for screens built in code. Every object gets a
// RectTransform; sizes and positions are canvas units.
namespace ui_build {
Canvas* CreateCanvas(Scene& scene, const std::string& name, int sortingOrder = 0);
RectTransform* CreateRect(GameObject& parent, const std::string& name, Vec2 anchorMin = Vec2(0.5f),
                          Vec2 anchorMax = Vec2(0.5f), Vec2 pivot = Vec2(0.5f), Vec2 anchoredPosition = Vec2(0),
                          Vec2 sizeDelta = Vec2(100));
Image* CreateImage(GameObject& parent, const std::string& name, const Color& color, Vec2 size = Vec2(100));
Text* CreateText(GameObject& parent, const std::string& name, const std::string& text, int fontSize = 32,
                 Vec2 size = Vec2(300, 60));
// A button with an image background and a centred caption as its child "Text".
Button* CreateButton(GameObject& parent, const std::string& name, const std::string& caption, Vec2 size = Vec2(300, 90));
}  // namespace ui_build

}  // namespace wr
