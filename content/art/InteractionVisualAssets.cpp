#include "content/art/InteractionVisualAssets.h"

#include "engine/scene/Engine.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/SpritePainter.h"
#include "game/interaction/InteractionVisualAssets.h"

namespace content::art {

namespace sp = wr::sprite_painter;

void RegisterInteractionVisualAssets() {
  // The tutorial's arrow: it stands on its tip over what the player should look for.
  wr::RegisterSprite("textures/Map_Marker", sp::Arrow(128, wr::ArrowDirection::Down, wr::Color::White()));
  wr::Engine::Current().GetResources().Register<game::InteractionVisualAssets>(
      game::InteractionVisualAssets::kPath, [] {
        auto a = std::make_shared<game::InteractionVisualAssets>();
        const wr::Color white = wr::Color::White();
        a->dropIcon = sp::Arrow(96, wr::ArrowDirection::Down, white);
        a->enterIcon = sp::Arrow(96, wr::ArrowDirection::Right, white);
        a->partsRewardIcon = sp::Icon(wr::PainterIcon::Plus, 96, white);
        a->foodRewardIcon = sp::Circle(96, white);
        a->outlineShader = wr::ShaderKind::Outline;
        a->markerTintShader = wr::ShaderKind::Unlit;
        a->tutorialWindow = sp::RoundedRect(96, 96, 24, white, 3, wr::Color(1, 1, 1, 0.6f));
        a->tutorialButton = sp::RoundedRect(64, 64, 18, white);
        a->tutorialCircle = sp::Circle(128, white);
        a->tutorialGasMask = sp::Ring(192, 14, white);
        a->tutorialBrakeMask = sp::Ring(192, 14, white);
        a->tutorialCameraMask = sp::Ring(256, 16, white);
        return a;
      });
}

}  // namespace content::art
