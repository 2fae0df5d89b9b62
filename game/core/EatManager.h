#pragma once
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace wr {
class GameObject;
class Slider;
class Light;
class Text;
}  // namespace wr

namespace game {

class EatItem;

// Health and hydration. Hydration drains at dehydrationRate; once it is empty
// the shortfall comes out of health. At zero health the game freezes (time
// scale 0) on the game-over panel. The sun's colour follows hydration.
class EatManager : public wr::Component {
  WR_COMPONENT(EatManager)
 public:
  static inline wr::Handle<EatManager> instance;

  wr::Handle<wr::Slider> healthSlider;
  wr::Handle<wr::Slider> dehydrationSlider;
  float maxHealth = 100;
  float maxDehydration = 100;
  float dehydrationRate = 0.1f;  // points per second
  wr::Handle<wr::Light> directionalLight;
  wr::Color dayColor{1.0f, 0.96f, 0.88f, 1.0f};
  wr::Color nightColor{0.18f, 0.16f, 0.22f, 1.0f};
  wr::Handle<wr::GameObject> gameOverPanel;
  wr::Handle<wr::Text> gameOverText;
  float currentHealth = 100;
  float currentDehydration = 100;  // higher is better
  bool isGameOver = false;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // Drain by dt seconds of game time and refresh the sliders and the light.
  void Tick(float dt);
  void Eating(EatItem* eat);
  void RestartGame();
  void BackToMenuScene();  // keeps the run
  void BackToMenuClear();  // after game over: wipes the run

  static void DescribeFields(wr::FieldList<EatManager>& f);

 private:
  void Refresh();
  void Warn(const char* what);
};

}  // namespace game
