#pragma once
#include <string>

#include "content/art/Icons.h"
#include "engine/core/Math.h"

namespace wr {
class Button;
class GameObject;
class Image;
class RectTransform;
class Slider;
class Text;
}  // namespace wr

// The game's widget look: rounded dark translucent pads with white
// pictograms and Chinese captions, warm accent colours.
namespace content::ui {

inline const wr::Color kPad{0.08f, 0.08f, 0.09f, 0.55f};
inline const wr::Color kPadSolid{0.12f, 0.11f, 0.10f, 0.92f};
inline const wr::Color kAccent{0.93f, 0.62f, 0.20f, 1};
inline const wr::Color kCaption{1, 1, 1, 1};

wr::RectTransform* Rect(wr::GameObject& parent, const std::string& name, wr::Vec2 anchor, wr::Vec2 pivot,
                        wr::Vec2 position, wr::Vec2 size);
// A rounded pad image stretched over a rect.
wr::Image* Pad(wr::GameObject& parent, const std::string& name, wr::Vec2 anchor, wr::Vec2 pivot, wr::Vec2 position,
               wr::Vec2 size, const wr::Color& color);
wr::Text* Label(wr::GameObject& parent, const std::string& name, const std::string& text, int fontSize,
                wr::Vec2 anchor, wr::Vec2 pivot, wr::Vec2 position, wr::Vec2 size);
// A round touch button with a pictogram child "<name> (1)" and, when the
// caption is not empty, a caption under it. With a virtual key the button
// holds that key while pressed.
wr::Button* IconButton(wr::GameObject& parent, const std::string& name, art::icons::Glyph glyph,
                       const std::string& virtualKey, wr::Vec2 anchor, wr::Vec2 position, float diameter);
// A wide text button on a solid pad.
wr::Button* TextButton(wr::GameObject& parent, const std::string& name, const std::string& caption, wr::Vec2 anchor,
                       wr::Vec2 position, wr::Vec2 size, const wr::Color& color);
// A horizontal bar: background, fill child "Fill Area/Fill" and value 0..1.
wr::Slider* Bar(wr::GameObject& parent, const std::string& name, wr::Vec2 anchor, wr::Vec2 pivot, wr::Vec2 position,
                wr::Vec2 size, const wr::Color& fill);

}  // namespace content::ui
