#pragma once
#include <cstdint>

#include "engine/scene/Component.h"

namespace game {

// A menu button bound to the host: whether it shows depends on what the
// host says (channel, rewarded video availability), and its click calls the
// bridge.
class ButtonMgr : public wr::Component {
  WR_COMPONENT(ButtonMgr)
 public:
  enum class BTN : int32_t { REWARD, MOREGAME, YINSI, KEFU, EXIT, AGE, LANG, INSTALL, NATIVEICON };

  BTN kind = BTN::EXIT;

  void Start() override;
  void OnDestroy() override;

  void Click();
  void clickReward();
  // Whether a button of this kind shows for these host answers.
  static bool ShownFor(BTN kind, bool reward, const std::string& channel);

  static void DescribeFields(wr::FieldList<ButtonMgr>& f);

 private:
  uint64_t clickId_ = 0;
  bool bound_ = false;
};

}  // namespace game
