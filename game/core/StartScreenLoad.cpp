/*
 * Start launches a routine that loads the menu scene, shows the progress on the slider each frame
 * and then allows the switch.
 */
#include "game/core/StartScreenLoad.h"

#include "engine/scene/Engine.h"
#include "engine/ui/Widgets.h"
#include "game/core/SceneNames.h"

namespace game {

void StartScreenLoad::Start() { StartRoutine(LoadMenu()); }

wr::Routine StartScreenLoad::LoadMenu() {
  std::shared_ptr<wr::AsyncOperation> op = wr::Engine::Current().Scenes().LoadSceneAsync(scenes::kMenu);
  if (!op) co_return;
  op->allowSceneActivation = false;
  while (!op->IsDone()) {
    // The slider is looked up again each frame, so the load goes on without one.
    if (wr::Slider* slider = loadingSlider.Get()) slider->SetValueWithoutNotify(op->Progress());
    if (op->Progress() >= 0.9f) op->allowSceneActivation = true;
    co_await wr::NextFrame{};
  }
}

void StartScreenLoad::DescribeFields(wr::FieldList<StartScreenLoad>& f) {
  f.Add("loadingSlider", &StartScreenLoad::loadingSlider);
}

}  // namespace game
