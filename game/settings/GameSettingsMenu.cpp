// The settings half of the menu's GameSettings: its start (in the scene
// flow) hides the resolution row, applies and shows the stored settings and
// binds the controls, which write every change at once.
#include "engine/scene/GameObject.h"
#include "engine/ui/Widgets.h"
#include "game/core/GameSettings.h"
#include "game/settings/GameSettingsStore.h"

namespace game {

void GameSettings::HideResolutionUI() {
  // Set without notifying, so showing this state does not run the listeners as if the player had
  // chosen it.
  if (wr::Toggle* t = resolution100Toggle.Get()) t->SetIsOnWithoutNotify(true);
  if (wr::Toggle* t = resolution75Toggle.Get()) t->SetIsOnWithoutNotify(false);
  if (wr::Toggle* t = resolution50Toggle.Get()) t->SetIsOnWithoutNotify(false);
  wr::Toggle* full = resolution100Toggle.Get();
  if (!full) return;
  // The row is found by name, climbing from the full-resolution toggle's parent. Only the nearest
  // match is hidden; with no match nothing is.
  for (wr::GameObject* o = full->gameObject().Parent(); o; o = o->Parent())
    if (o->Name() == "Resolution") {
      o->SetActive(false);
      return;
    }
}

void GameSettings::UpdateUI() {
  if (wr::Slider* s = soundSlider.Get()) s->SetValueWithoutNotify(GameSettingsStore::Volume());
  // The toggle means sound on while the store keeps muted, so a stored mute of true shows as off.
  // SaveSettings and OnMuteToggleChanged invert it back the same way.
  if (wr::Toggle* t = muteToggle.Get()) t->SetIsOnWithoutNotify(!GameSettingsStore::Muted());
  if (wr::Slider* s = sensitivitySlider.Get()) s->SetValueWithoutNotify(GameSettingsStore::Sensitivity());
}

void GameSettings::LoadSettings() {
  GameSettingsStore::ApplySaved();
  UpdateUI();
}

void GameSettings::SaveSettings() {
  wr::Slider* volume = soundSlider.Get();
  wr::Toggle* sound = muteToggle.Get();
  wr::Slider* sensitivity = sensitivitySlider.Get();
  // A missing control falls back to the value the store reports, so saving from a menu that lacks
  // a slider keeps that setting.
  GameSettingsStore::SetAll(volume ? volume->Value() : GameSettingsStore::Volume(),
                            sound ? !sound->IsOn() : GameSettingsStore::Muted(),
                            sensitivity ? sensitivity->Value() : GameSettingsStore::Sensitivity());
}

void GameSettings::OnSoundSliderChanged(float v) { GameSettingsStore::SetVolume(v); }
void GameSettings::OnMuteToggleChanged(bool on) { GameSettingsStore::SetMuted(!on); }
void GameSettings::OnSensitivitySliderChanged(float v) { GameSettingsStore::SetSensitivity(v); }

void GameSettings::BindSettingsControls() {
  // Unbinding first keeps one listener per control when this runs again. Otherwise the new ids
  // would overwrite the old ones, and the earlier listeners could no longer be removed.
  UnbindSettingsControls();
  // The listeners capture a handle instead of a raw pointer, so a change that arrives after this
  // component is gone finds null and does nothing.
  wr::Handle<GameSettings> self = this;
  if (wr::Slider* s = soundSlider.Get())
    soundBinding_ = s->onValueChanged.Add([self](float v) {
      if (GameSettings* g = self.Get()) g->OnSoundSliderChanged(v);
    });
  if (wr::Toggle* t = muteToggle.Get())
    muteBinding_ = t->onValueChanged.Add([self](bool on) {
      if (GameSettings* g = self.Get()) g->OnMuteToggleChanged(on);
    });
  if (wr::Slider* s = sensitivitySlider.Get())
    sensitivityBinding_ = s->onValueChanged.Add([self](float v) {
      if (GameSettings* g = self.Get()) g->OnSensitivitySliderChanged(v);
    });
}

void GameSettings::UnbindSettingsControls() {
  if (wr::Slider* s = soundSlider.Get()) s->onValueChanged.Remove(soundBinding_);
  if (wr::Toggle* t = muteToggle.Get()) t->onValueChanged.Remove(muteBinding_);
  if (wr::Slider* s = sensitivitySlider.Get()) s->onValueChanged.Remove(sensitivityBinding_);
  // Cleared even for controls that no longer exist, so a later unbind cannot pass an outdated id
  // to a control assigned since.
  soundBinding_ = muteBinding_ = sensitivityBinding_ = 0;
}

}  // namespace game
