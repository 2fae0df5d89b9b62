#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace wr {
class Button;
class GameObject;
class GridLayoutGroup;
class Image;
class RectTransform;
class Text;
struct Sprite;
}  // namespace wr

namespace game {

class AchievementUI;

// One card of the vehicle catalogue: the car's picture, its name, how far the
// player is from unlocking it, and its main label, which is also the face of
// the "free get" button on a locked card.
class AchievementUIElement : public wr::Component {
  WR_COMPONENT(AchievementUIElement)
 public:
  wr::Handle<wr::Image> iconAchievement;
  wr::Handle<wr::Text> textAchievement;
  wr::Handle<wr::Button> freeGetButton;
  wr::Handle<wr::Button> selectButton;
  wr::Handle<wr::Image> videoBadge;
  bool completed = false;
  bool selected = false;
  wr::Handle<wr::Text> nameText;
  wr::Handle<wr::Text> progressText;
  std::string CarId;

  void EnableSelection(std::string_view carId, std::function<void()> onClick);
  void EnableFreeGet(std::string_view carId, const std::shared_ptr<wr::Sprite>& videoIcon,
                     std::function<void()> onClick);
  void SetInfo(const std::shared_ptr<wr::Sprite>& spriteAchievement, bool isCompleted, bool isSelected,
               const AchievementUI& owner);
  void UpdateFreeGetVisual();

  static void DescribeFields(wr::FieldList<AchievementUIElement>& f);

 private:
  void EnsureDescriptionLabels();
  uint64_t selectListener_ = 0;
  uint64_t freeGetListener_ = 0;
};

// The vehicle catalogue of the menu: one card per achievement, cloned from a
// card template in a grid. Tapping an unlocked card makes it the next new
// run's starter car; a locked car offers a rewarded video that unlocks it.
class AchievementUI : public wr::Component {
  WR_COMPONENT(AchievementUI)
 public:
  static constexpr const char* CarPlacementPrefix = "car_unlock:";
  static constexpr const char* kVideoIconPath = "video_icon";
  static constexpr float kToastSeconds = 2.2f;

  std::vector<wr::Handle<AchievementUIElement>> acvhievementUIElements;
  wr::Handle<wr::GameObject> cardTemplate;
  wr::Color completedColorText{1, 1, 1, 1};
  wr::Color otherColorText{0.75f, 0.75f, 0.75f, 1};
  wr::Color completedColorIcon{1, 1, 1, 1};
  wr::Color otherColorIcon{0.35f, 0.35f, 0.38f, 1};
  wr::Handle<wr::RectTransform> catalogContent;
  wr::Handle<wr::GridLayoutGroup> catalogGrid;
  float lastCatalogWidth = -1;
  float lastCatalogViewportHeight = -1;
  int32_t lastCatalogItems = -1;
  wr::Handle<wr::GameObject> selectionToast;

  static std::string GetCarName(std::string_view carId);

  void Openvideo(const std::string& carId);
  void SelectCar(const std::string& carId);
  void RefreshElements();
  // Grows the grid content to its rows, never below the viewport.
  void FitContentHeight();
  void ShowSelectionToast();

  void Start() override;
  void OnEnable() override;
  void LateUpdate() override;
  void OnDisable() override;

  static void DescribeFields(wr::FieldList<AchievementUI>& f);

 private:
  void Build();
  wr::Routine ForgetToastLater(wr::Handle<wr::GameObject> toast);
  bool built_ = false;
};

}  // namespace game
