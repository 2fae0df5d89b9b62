/*
 * Builds the loading screen: a camera, a full-screen background with title and progress bar, the
 * GameManager and the component that is given the bar. StartScreenLoad is created last because the
 * bar has to exist by then; here the bar is only set to zero, and moving it is left to that
 * component.
 */
#include "content/scenes/Scenes.h"
#include "content/scenes/UiKit.h"
#include "engine/render/components/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UiBuild.h"
#include "engine/ui/Widgets.h"
#include "game/core/GameManager.h"
#include "game/core/StartScreenLoad.h"

namespace content {

void BuildLoaderScene(wr::Scene& scene) {
  wr::GameObject* cam = scene.CreateObject("Main Camera");
  cam->SetTag("MainCamera");
  cam->AddComponent<wr::Camera>()->backgroundColor = wr::Color(0.16f, 0.12f, 0.09f, 1);

  // Survives every scene load from here on (frame-rate cap).
  scene.CreateObject("GameManager")->AddComponent<game::GameManager>();

  wr::GameObject* canvas = &wr::ui_build::CreateCanvas(scene, "Canvas")->gameObject();
  wr::Image* bg = ui::Pad(*canvas, "Background", wr::Vec2(0.5f), wr::Vec2(0.5f), wr::Vec2(0), wr::Vec2(10), wr::Color(0.2f, 0.15f, 0.1f, 1));
  bg->rectTransform()->Stretch();
  bg->SetSprite(nullptr);
  ui::Label(*canvas, "Title", "荒原公路", 120, wr::Vec2(0.5f, 0.6f), wr::Vec2(0.5f), wr::Vec2(0), wr::Vec2(900, 160))
      ->SetColor(ui::kAccent);
  // Shares the bar's anchor and sits 50 units above it, so the two move together on other screen
  // shapes.
  ui::Label(*canvas, "Loading", "正在加载…", 36, wr::Vec2(0.5f, 0.2f), wr::Vec2(0.5f), wr::Vec2(0, 50), wr::Vec2(600, 60));
  wr::Slider* bar = ui::Bar(*canvas, "BarThinGreen", wr::Vec2(0.5f, 0.2f), wr::Vec2(0.5f), wr::Vec2(0), wr::Vec2(900, 26),
                            wr::Color(0.45f, 0.78f, 0.32f, 1));
  bar->SetValueWithoutNotify(0);

  scene.CreateObject("StartScreenLoad")->AddComponent<game::StartScreenLoad>()->loadingSlider = bar;
}

}  // namespace content
