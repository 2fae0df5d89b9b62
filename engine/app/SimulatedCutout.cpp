#include "engine/app/SimulatedCutout.h"

#include <algorithm>

#include "engine/platform/Platform.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/SpritePainter.h"
#include "engine/ui/UiBuild.h"

namespace wr {

void AddSimulatedCutout(Engine& engine, const DeviceProfile& device) {
  if (device.cutout.width <= 0 && device.cornerRadius <= 0) return;
  Scene& persistent = engine.Scenes().Persistent();
  // Above every canvas of the game; one canvas unit is one screen pixel.
  Canvas* canvas = ui_build::CreateCanvas(persistent, "SimulatedCutout", 32000);
  canvas->SetScaleMode(CanvasScaleMode::ConstantPixelSize);
  canvas->SetConstantScaleFactor(1);
  GameObject& root = canvas->gameObject();
  const Color black(0, 0, 0, 1);
  if (device.cutout.width > 0) {
    const PixelRect& c = device.cutout;
    Image* notch = ui_build::CreateImage(root, "Notch", black, Vec2(c.width, c.height));
    // A pill twice as deep as the cut-out, centred on the screen edge, so its
    // rounded inner side shows.
    notch->SetSprite(sprite_painter::RoundedRect(64, 64, 31, black));
    notch->SetType(ImageType::Sliced);
    notch->rectTransform()->Set(Vec2(0, 1), Vec2(0, 1), Vec2(0, 1), Vec2(c.x - c.width, -c.y), Vec2(c.width * 2, c.height));
    notch->SetRaycastTarget(false);
  }
  if (device.cornerRadius > 0) {
    auto mask = sprite_painter::CornerMask(device.cornerRadius, black);
    struct Corner {
      const char* name;
      Vec2 anchor;
      Vec3 scale;
    } corners[] = {{"CornerTopLeft", Vec2(0, 1), Vec3(1, 1, 1)},
                   {"CornerTopRight", Vec2(1, 1), Vec3(-1, 1, 1)},
                   {"CornerBottomLeft", Vec2(0, 0), Vec3(1, -1, 1)},
                   {"CornerBottomRight", Vec2(1, 0), Vec3(-1, -1, 1)}};
    for (const Corner& k : corners) {
      Image* image = ui_build::CreateImage(root, k.name, Color::White(), Vec2(device.cornerRadius));
      image->SetSprite(mask);
      // The pivot sits on the screen corner, so mirroring keeps the mask on screen.
      image->rectTransform()->Set(k.anchor, k.anchor, Vec2(0, 1), Vec2(0), Vec2(device.cornerRadius));
      image->rectTransform()->SetLocalScale(k.scale);
      image->SetRaycastTarget(false);
    }
  }
}

}  // namespace wr
