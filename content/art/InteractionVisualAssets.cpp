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
        // The tutorial's rings are outlines, so the ringed control stays
        // readable under them: a circle for round controls and the stick,
        // a rounded frame laid over the pedal pads and the view button.
        const wr::Color clear(1, 1, 1, 0);
        a->tutorialCircle = sp::Ring(128, 10, white);
        a->tutorialGasMask = sp::RoundedRect(192, 192, 40, clear, 12, white);
        a->tutorialBrakeMask = sp::RoundedRect(192, 192, 40, clear, 12, white);
        a->tutorialCameraMask = sp::RoundedRect(256, 256, 56, clear, 14, white);
        return a;
      });
}

}  // namespace content::art
