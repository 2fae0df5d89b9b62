#pragma once
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace wr {
class Image;
class RunField;
class Scene;
}  // namespace wr

namespace game {

// Tints a driving or walking control green while what it stands for is on:
// the ignition button while the player's car runs, the run field while the
// player sprints. Only red, green and blue are written (the control keeps its
// own fade), and only when they change.
class MobileButtonFeedback : public wr::Component {
  WR_COMPONENT(MobileButtonFeedback)
 public:
  static inline const wr::Color ActiveGreen{0.2f, 1.0f, 0.28f, 1.0f};

  wr::Handle<wr::Image> image;
  wr::Color baseColor = wr::Color::White();
  wr::Handle<wr::RunField> runField;
  bool ignitionButton = false;
  bool applied = false;

  // Adds the component to the play scene's ignition button and run field as it loads.
  static void Register();
  static void Install(wr::Scene& scene);

  void Awake() override;
  void LateUpdate() override;
  void OnDisable() override;

  bool IsEngineRunning() const;
  void ApplyColor(bool active);

  static void DescribeFields(wr::FieldList<MobileButtonFeedback>& f);
};

}  // namespace game
