#pragma once
#include <string>

#include "engine/scene/Component.h"

namespace wr {
class GameObject;
}

namespace game {

// Writes a Chinese caption under each on-screen control of the play HUD.
// Twice a second (real time) it looks the controls up below the HUD canvas,
// so controls that appear later get their captions too; a caption that is
// already there ("ControlLabel") only has its text kept up to date.
class MobileControlLabels : public wr::Component {
  WR_COMPONENT(MobileControlLabels)
 public:
  static constexpr const char* kLabelName = "ControlLabel";
  static constexpr const char* kFont = "Font/DouyinSansB SDF";
  static constexpr double kScanInterval = 0.5;

  double nextScan = 0;

  void Update() override;
  // Runs one pass over the caption table now.
  void Scan();
  // Puts `caption` under `control`; action captions are the larger ones.
  static void Add(wr::GameObject* control, const std::string& caption, bool action);

  static void DescribeFields(wr::FieldList<MobileControlLabels>& f);
};

}  // namespace game
