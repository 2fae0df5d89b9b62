#pragma once
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"

namespace wr {
class RectTransform;
}

namespace game {

// Holds every driven car still while any modal screen pauses the play scene.
// The first holder freezes the cars, the last one gives them back the motion
// they had; every Acquire() is paired with one Release().
class GamePauseVehicleGuard {
 public:
  struct BodyState {
    wr::Handle<wr::Rigidbody> Body;
    wr::Vec3 Position{0};
    wr::Quat Rotation{1, 0, 0, 0};
    wr::Vec3 Velocity{0};
    wr::Vec3 AngularVelocity{0};
    wr::RigidbodyInterpolation Interpolation = wr::RigidbodyInterpolation::None;
  };

  static void Reset();
  static void Acquire();
  static void Release();
  static int Owners() { return owners; }
  static const std::vector<BodyState>& Frozen() { return bodies; }

 private:
  static inline int owners = 0;
  static inline std::vector<BodyState> bodies;
};

// Pauses the play scene while the return-to-menu confirmation is shown.
class ReturnMenuPauseGuard : public wr::Component {
  WR_COMPONENT(ReturnMenuPauseGuard)
 public:
  static inline bool IsOpen = false;
  float previousTimeScale = 1;
  bool ownsPause = false;

  static void Register();
  static void Install(wr::Scene& scene, wr::LoadSceneMode mode);

  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

  static void DescribeFields(wr::FieldList<ReturnMenuPauseGuard>& f);
};

// Dims the main menu behind its settings or inventory panel and keeps only
// one of the two open at a time.
class MenuModalBackdrop : public wr::Component {
  WR_COMPONENT(MenuModalBackdrop)
 public:
  wr::Handle<wr::RectTransform> settings;
  wr::Handle<wr::RectTransform> inventory;
  wr::Handle<wr::RectTransform> backdrop;
  wr::Handle<wr::RectTransform> shownPanel;
  bool settingsWasOpen = false;
  bool inventoryWasOpen = false;

  static void Register();
  static void Install(wr::Scene& scene, wr::LoadSceneMode mode);

  void Awake() override;
  void LateUpdate() override;

  static void DescribeFields(wr::FieldList<MenuModalBackdrop>& f);
};

}  // namespace game
