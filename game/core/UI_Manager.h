#pragma once
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/scene/Component.h"

namespace wr {
class GameObject;
class Slider;
class Text;
class CanvasGroup;
}  // namespace wr

namespace game {

// The play scene's HUD registry: the panels and buttons other components
// switch on and off, and the fuel gauges. The latest one to wake is registered.
class UI_Manager : public wr::Component {
  WR_COMPONENT(UI_Manager)
 public:
  static inline wr::Handle<UI_Manager> instance;

  wr::Handle<wr::GameObject> getItem;
  wr::Handle<wr::GameObject> interactWithItem;
  wr::Handle<wr::GameObject> eatButton;
  wr::Handle<wr::GameObject> playerControllPanel;
  wr::Handle<wr::GameObject> carControllPanel;
  wr::Handle<wr::GameObject> carControllNotRider;
  wr::Handle<wr::GameObject> StaertEngin;
  std::vector<wr::Handle<wr::Text>> fuelText;
  std::vector<wr::Handle<wr::Slider>> fuel;
  wr::Handle<wr::CanvasGroup> AchivWindow;
  wr::Handle<wr::Text> textAchivments;

  void Awake() override;
  void OnDestroy() override;

  // Lays the fuel gauges out at the top centre of their panels with their labels beside them.
  void ConfigureFuelDisplay();
  // Slides the notice window in, holds it for `time` game seconds, fades it out.
  void OpenAchievemntWindow(const std::string& text, float time);

  static void DescribeFields(wr::FieldList<UI_Manager>& f);

 private:
  wr::Routine AchievementNotice(std::string text, float time);
};

}  // namespace game
