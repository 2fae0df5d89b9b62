/*
 * Sets up the menu from the preference store and starts the game from it. Start looks for a saved
 * player position, shows the matching buttons and the odometer, loads the settings and then binds
 * the controls and clicks; OnDestroy unbinds them. The click actions announce a new run where one
 * begins and load the play scene.
 */
#include "game/core/GameSettings.h"

#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Widgets.h"
#include "packages/gauges/RollingCounter.h"
#include "game/core/Prefs.h"
#include "game/core/GameEvents.h"
#include "game/achievements/AchievementSystem.h"
#include "game/persistence/SaveKeys.h"
#include "game/core/SceneNames.h"

namespace game {

void GameSettings::Start() {
  wr::PreferenceStore* prefs = Prefs();
  bool saved = prefs && prefs->HasKey(keys::kPlayerPos);
  // All three are hidden first, so just the matching ones show: Continue and New game with a save,
  // Play without.
  for (auto* b : {ContinueButton.Get(), PlayButton.Get(), NewGame.Get()})
    if (b) b->SetActive(false);
  if (saved) {
    if (ContinueButton) ContinueButton->SetActive(true);
    if (NewGame) NewGame->SetActive(true);
  } else if (PlayButton) {
    PlayButton->SetActive(true);
  }
  if (wr::RollingCounter* counter = odometr.Get()) counter->SetRaw(prefs ? prefs->GetFloat(keys::kOdometer, 0.0f) : 0.0f);
  HideResolutionUI();
  LoadSettings();
  BindSettingsControls();

  // Dropping earlier bindings first keeps a second Start from running an action twice per click.
  UnbindClicks();
  BindClick(ContinueButton.Get(), &GameSettings::StartGame);
  BindClick(PlayButton.Get(), &GameSettings::StartGame);
  BindClick(NewGame.Get(), &GameSettings::StartNewGame);
}

void GameSettings::OnDestroy() {
  UnbindClicks();
  UnbindSettingsControls();
}

void GameSettings::BindClick(wr::GameObject* button, void (GameSettings::*action)()) {
  wr::Button* b = button ? button->GetComponent<wr::Button>() : nullptr;
  if (!b) return;
  // The handler holds a handle, so a click after this component is gone does nothing.
  wr::Handle<GameSettings> self = this;
  uint64_t id = b->onClick.Add([self, action] {
    if (GameSettings* s = self.Get()) (s->*action)();
  });
  bindings_.push_back({button, id});
}

void GameSettings::UnbindClicks() {
  // Buttons already destroyed are skipped, and clearing the list leaves a repeated call nothing to
  // remove.
  for (Binding& binding : bindings_)
    if (wr::GameObject* o = binding.button.Get())
      if (auto* b = o->GetComponent<wr::Button>()) b->onClick.Remove(binding.id);
  bindings_.clear();
}

void GameSettings::StartGame() {
  // Serves both Continue and Play; a missing store counts as a first play.
  wr::PreferenceStore* prefs = Prefs();
  // A first play or a wiped run starts afresh (the tutorial begins again).
  if (!prefs || !prefs->HasKey(keys::kPlayerPos)) GameEvents::Get().newRunStarted.Invoke();
  wr::Engine::Current().Scenes().LoadScene(scenes::kPlay);
}

void GameSettings::StartNewGame() {
  // The wipe comes before newRunStarted, so listeners do not begin on the old run's data.
  AchievementSystem::ClearAllSaves();
  GameEvents::Get().newRunStarted.Invoke();
  wr::Engine::Current().Scenes().LoadScene(scenes::kPlay);
}

void GameSettings::DescribeFields(wr::FieldList<GameSettings>& f) {
  using T = GameSettings;
  f.Add("ContinueButton", &T::ContinueButton)
      .Add("PlayButton", &T::PlayButton)
      .Add("NewGame", &T::NewGame)
      .Add("odometr", &T::odometr)
      .Add("soundSlider", &T::soundSlider)
      .Add("muteToggle", &T::muteToggle)
      .Add("sensitivitySlider", &T::sensitivitySlider)
      .Add("resolution100Toggle", &T::resolution100Toggle)
      .Add("resolution75Toggle", &T::resolution75Toggle)
      .Add("resolution50Toggle", &T::resolution50Toggle);
}

}  // namespace game
