#pragma once
#include <string>

#include "engine/core/Handle.h"
#include "engine/scene/Component.h"

namespace wr {
class GameObject;
class RectTransform;
class Text;
}  // namespace wr

namespace game {

// The short Chinese name bubble "AimItemName" under the crosshair: the can's
// size, the engine or wheel grade, the kind of food, or water. Lives on the
// grab controller's object; the bubble sits on the take button's canvas.
class AimItemInfo : public wr::Component {
  WR_COMPONENT(AimItemInfo)
 public:
  static constexpr const char* kFontPath = "Font/DouyinSansB SDF";

  wr::Handle<wr::GameObject> bubble;
  wr::Handle<wr::Text> text;
  wr::Handle<wr::RectTransform> bubbleRect;
  std::string lastName;

  void OnDestroy() override;

  // Shows the name of `item`; none (or an item without a name) hides the bubble.
  void Show(wr::GameObject* item);
  bool BubbleVisible() const;

  // The name the bubble shows for `item`; empty when it has none.
  static std::string ItemName(const wr::GameObject* item);
  // Table rows, exposed for the parts whose types carry the values.
  static std::string FuelCanName(float maxVolume);
  static std::string PartName(int detailType, const std::string& partName);
  static std::string FoodName(const std::string& objectName, float eat, float water);

  static void DescribeFields(wr::FieldList<AimItemInfo>& f);

 private:
  bool CreateBubble();
  bool ConfirmationOpen();
  // The return-to-menu confirmation ("BackToMenuPanel") on the bubble's canvas.
  wr::Handle<wr::GameObject> confirmation_;
  void Hide();
};

}  // namespace game
