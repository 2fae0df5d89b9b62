#pragma once
#include <string>

#include "engine/core/Handle.h"
#include "engine/scene/Component.h"

namespace wr {
class GameObject;
}

namespace game {

// The start-up notice: the software registration holder and number (and the
// age rating placed beside them) for the channels that must show them, for
// three seconds before the next scene loads.
class Health : public wr::Component {
  WR_COMPONENT(Health)
 public:
  static constexpr float kNoticeSeconds = 3;

  wr::Handle<wr::GameObject> health;  // the notice panel
  std::string NextScene = "1StartScene";

  void Start() override;

  static void DescribeFields(wr::FieldList<Health>& f);

 private:
  wr::Routine ShowThenLoad();
  void LoadNext();
};

}  // namespace game
