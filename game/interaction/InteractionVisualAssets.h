#pragma once
#include <memory>
#include <optional>

#include "engine/render/Material.h"
#include "engine/ui/Sprite.h"

namespace game {

// The shared icons, sprites and shaders of the interaction HUD, the quick
// enter button, the reward buttons and the tutorial overlay. A resource at
// kPath; every user skips what it needs when the set is missing.
struct InteractionVisualAssets {
  static constexpr const char* kPath = "references/InteractionVisualAssets";

  std::shared_ptr<wr::Sprite> dropIcon;
  std::shared_ptr<wr::Sprite> enterIcon;
  std::shared_ptr<wr::Sprite> partsRewardIcon;
  std::shared_ptr<wr::Sprite> foodRewardIcon;
  std::optional<wr::ShaderKind> outlineShader;
  std::optional<wr::ShaderKind> markerTintShader;
  std::shared_ptr<wr::Sprite> tutorialWindow;
  std::shared_ptr<wr::Sprite> tutorialButton;  // also the name bubble's background
  std::shared_ptr<wr::Sprite> tutorialCircle;  // also the fuel icon backing
  std::shared_ptr<wr::Sprite> tutorialGasMask;
  std::shared_ptr<wr::Sprite> tutorialBrakeMask;
  std::shared_ptr<wr::Sprite> tutorialCameraMask;

  // Loaded once per run; a missing set is looked for again on the next call.
  static inline std::shared_ptr<InteractionVisualAssets> cached;

  // The cached set, loading it from the resources the first time; null when missing.
  static InteractionVisualAssets* Load();
};

}  // namespace game
