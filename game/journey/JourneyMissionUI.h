#pragma once
#include <memory>
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"
#include "engine/ui/Sprite.h"

namespace wr {
class Button;
class CanvasGroup;
class GameObject;
class Image;
class RectTransform;
class ScrollRect;
class Text;
}  // namespace wr

namespace game {

class JourneyMissionSystem;
struct JourneyMissionDefinition;

// The journey's art: the reward icons, the panel and row templates and the
// gap between list rows. A resource at "references/JourneyMissionAssets".
struct JourneyMissionAssets {
  std::shared_ptr<wr::Sprite> window, title, close, row, rowActive, badge, badgeActive, checkmark, locked, tabActive,
      tabDone, fuel, water, random, car;
  std::string panelTemplate;  // resource path of the whole panel
  std::string rowTemplate;    // resource path of one list row
  float rowGap = 5;
};

// One row of the mission list.
class JourneyMissionRowView : public wr::Component {
  WR_COMPONENT(JourneyMissionRowView)
 public:
  wr::Handle<wr::Image> background, badge, status, rewardIcon;
  wr::Handle<wr::Text> number, title, description, statusText, rewardText;
  wr::Handle<wr::GameObject> locked, done;
  std::shared_ptr<wr::Sprite> normalRow, activeRow, normalBadge, activeBadge, doneTab, activeTab;
  wr::Color itemIconTint{0.3f, 0.31f, 0.3f, 1};
  wr::Color vehicleIconTint{1, 1, 1, 1};

  void Bind(const JourneyMissionDefinition& definition, int index, bool isCurrent, bool isCompleted,
            bool currentCompleted, const std::shared_ptr<wr::Sprite>& icon);

  static void DescribeFields(wr::FieldList<JourneyMissionRowView>& f);
};

// The journey's interface in the play scene: the HUD card with the current
// mission (a claim button once it is done) and the modal list of all thirty.
class JourneyMissionUI : public wr::Component {
  WR_COMPONENT(JourneyMissionUI)
 public:
  // Set in the template.
  wr::Handle<wr::RectTransform> hud;
  wr::Handle<wr::CanvasGroup> hudGroup;
  wr::Handle<wr::Text> hudTitle, hudBody, hudHint;
  wr::Handle<wr::GameObject> dialog;
  wr::Handle<wr::ScrollRect> scroll;
  wr::Handle<wr::RectTransform> content;
  wr::Handle<wr::Button> closeButton;
  // Run time.
  wr::Handle<JourneyMissionSystem> mission;
  std::shared_ptr<JourneyMissionAssets> assets;
  bool ownsPause = false;
  bool animatingClaim = false;
  float previousTimeScale = 1;
  int lastIndex = -2;
  int hiddenTapCount = 0;
  bool lastCompleted = false;
  std::string lastProgress;
  wr::Handle<wr::GameObject> exitCarHint;

  static JourneyMissionUI* Create(JourneyMissionSystem& tracker, std::shared_ptr<JourneyMissionAssets> assets);
  // A short message centred on the HUD for a moment (claims made without a panel).
  static void QuickMessage(const std::string& text);

  void Refresh();
  void Open();
  void Close();
  bool IsOpen() const;
  void PlayClaim();
  void ShowExitCarHint();
  void OnCardTapped();
  void OnHiddenTap();
  // The picture beside a mission's reward in the list: the item kind's icon,
  // or for a car shell the catalogue's picture of that car (the plain car
  // icon when the catalogue has none).
  std::shared_ptr<wr::Sprite> RewardIcon(const JourneyMissionDefinition& m) const;

  void OnDestroy() override;

  static void DescribeFields(wr::FieldList<JourneyMissionUI>& f);

 private:
  void BuildRows();
  void ScrollToCurrent();
  wr::Routine ClaimAnimation();
  wr::Routine HideHintLater();
  wr::RoutineHandle hintRoutine_;
};

}  // namespace game
