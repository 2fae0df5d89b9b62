/*
 * Runs the survival loop: thirst drains with time, an empty thirst bar eats into health, and zero
 * health ends the game. Tick changes the values, clamps them and redraws the sliders and the
 * light; meals arrive through the event hub and are added between ticks. Game over freezes the
 * time scale and stops Tick until RestartGame clears the flag.
 */
#include "game/core/EatManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/components/MeshRenderer.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Widgets.h"
#include "game/core/GameEvents.h"
#include "game/core/EatItem.h"
#include "game/core/GameModeManager.h"
#include "game/achievements/AchievementSystem.h"
#include "game/core/SceneNames.h"

namespace game {

void EatManager::Awake() {
  // The latest one to wake takes over as the registered instance.
  instance = this;
  // The hand asks for a meal through the hub; only the registered survival
  // answers, so a second one waking cannot make a bite count twice.
  wr::Handle<EatManager> self = this;
  GameEvents::Get().eatRequested.AddUnique(this, [self](EatItem* item) {
    EatManager* m = self.Get();
    if (m && instance.Get() == m && item) m->Eating(item);
  });
}

void EatManager::OnDestroy() {
  // Another manager may have registered since, and its registration must survive this one's
  // destruction.
  if (instance.Get() == this) instance.Reset();
  if (GameEvents* events = GameEvents::Find()) events->eatRequested.RemoveByKey(this);
}

void EatManager::Start() {
  if (!healthSlider) Warn("health slider");
  if (!dehydrationSlider) Warn("thirst slider");
  if (!directionalLight) Warn("directional light");
  if (!gameOverPanel) Warn("game-over panel");
}

void EatManager::Warn(const char* what) { wr::Log::Warning(std::string("Survival: missing ") + what + "."); }

void EatManager::Update() { Tick(wr::Time::DeltaTime()); }

void EatManager::Tick(float dt) {
  if (isGameOver) return;
  // Thirst that would fall below zero is charged to health instead. With 0.1 left, a rate of 1 and
  // dt of 0.5, h is -0.4 and health loses 0.4.
  float h = currentDehydration - dehydrationRate * dt;
  if (h < 0) currentHealth -= -h;
  // Also trims what a meal added above the maximum.
  currentHealth = std::clamp(currentHealth, 0.0f, maxHealth);
  currentDehydration = std::clamp(h, 0.0f, maxDehydration);
  Refresh();
  if (currentHealth <= 0) {
    isGameOver = true;
    wr::Time::SetTimeScale(0);
    if (wr::GameObject* panel = gameOverPanel.Get()) panel->SetActive(true);
    GameEvents::Get().gameOver.Invoke();
  }
}

// Redraws the bars as fractions, treating a maximum of zero as empty, without firing the sliders'
// change events. The light blends from nightColor when dry to dayColor when fully hydrated.
void EatManager::Refresh() {
  if (wr::Slider* s = healthSlider.Get()) s->SetValueWithoutNotify(maxHealth > 0 ? currentHealth / maxHealth : 0);
  float t = maxDehydration > 0 ? currentDehydration / maxDehydration : 0;
  if (wr::Slider* s = dehydrationSlider.Get()) s->SetValueWithoutNotify(t);
  if (wr::Light* light = directionalLight.Get()) {
    t = std::clamp(t, 0.0f, 1.0f);
    light->color = wr::Color(nightColor.r + (dayColor.r - nightColor.r) * t, nightColor.g + (dayColor.g - nightColor.g) * t,
                             nightColor.b + (dayColor.b - nightColor.b) * t, nightColor.a + (dayColor.a - nightColor.a) * t);
  }
}

void EatManager::Eating(EatItem* eat) {
  if (!eat) return;
  // Listeners get the hydration before and after the meal; the second value is not yet trimmed.
  float before = currentDehydration;
  currentHealth += eat->Eat;
  currentDehydration += eat->Water;
  // Trimming to the ceilings happens on the next frame.
  GameEvents::Get().consumed.Invoke(eat, before, currentDehydration);
}

// Resumes play in the same scene with both bars half full, for example 50 of 100.
void EatManager::RestartGame() {
  wr::Time::SetTimeScale(1);
  if (wr::GameObject* panel = gameOverPanel.Get()) panel->SetActive(false);
  isGameOver = false;
  currentHealth = 0.5f * maxHealth;
  currentDehydration = 0.5f * maxDehydration;
}

void EatManager::BackToMenuScene() {
  // The save request goes out before the car is left and the menu is loaded, so it sees the run as
  // it stands.
  GameEvents::Get().saveRequested.Invoke(SavePoint::ReturnToMenu, true);
  if (GameModeManager* modes = GameModeManager::instance.Get()) modes->ExitCar();
  wr::Engine::Current().Scenes().LoadScene(scenes::kMenu);
}

// Leaves without saving: the run's data is wiped while lifetime records are kept, and time runs
// again because game over had stopped it.
void EatManager::BackToMenuClear() {
  AchievementSystem::ClearAllSaves();
  wr::Time::SetTimeScale(1);
  wr::Engine::Current().Scenes().LoadScene(scenes::kMenu);
}

void EatManager::DescribeFields(wr::FieldList<EatManager>& f) {
  using T = EatManager;
  f.Add("healthSlider", &T::healthSlider)
      .Add("dehydrationSlider", &T::dehydrationSlider)
      .Add("maxHealth", &T::maxHealth)
      .Add("maxDehydration", &T::maxDehydration)
      .Add("dehydrationRate", &T::dehydrationRate)
      .Add("directionalLight", &T::directionalLight)
      .Add("dayColor", &T::dayColor)
      .Add("nightColor", &T::nightColor)
      .Add("gameOverPanel", &T::gameOverPanel)
      .Add("gameOverText", &T::gameOverText)
      .Add("currentHealth", &T::currentHealth)
      .Add("currentDehydration", &T::currentDehydration)
      .Add("isGameOver", &T::isGameOver)
      .AddStatic("instance", &T::instance);
}

}  // namespace game
