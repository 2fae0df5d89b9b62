#pragma once
#include "engine/core/Handle.h"
#include "engine/scene/Component.h"

namespace wr {
class Slider;
}

namespace game {

// The loader scene: loads the menu in the background and lets it replace the
// loader only once the load has reached 90 %.
class StartScreenLoad : public wr::Component {
  WR_COMPONENT(StartScreenLoad)
 public:
  wr::Handle<wr::Slider> loadingSlider;  // optional; 0..1

  void Start() override;

  static void DescribeFields(wr::FieldList<StartScreenLoad>& f);

 private:
  wr::Routine LoadMenu();
};

}  // namespace game
