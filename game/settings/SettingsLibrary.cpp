/*
 * Registers the settings components by name and starts the whole group, clearing the static pause
 * state before saved values are applied and scene listeners added.
 */
#include "game/settings/SettingsLibrary.h"

#include "engine/scene/TypeInfo.h"
#include "game/settings/GameSettingsStore.h"
#include "game/settings/InGameSettingsUI.h"
#include "game/settings/PauseGuards.h"

namespace game {

void RegisterSettingsLibrary() {
  auto& r = wr::TypeRegistry::Get();
  r.Register<InGameSettingsUI, wr::Component>("InGameSettingsUI");
  r.Register<ReturnMenuPauseGuard, wr::Component>("ReturnMenuPauseGuard");
  r.Register<MenuModalBackdrop, wr::Component>("MenuModalBackdrop");
}

void InstallSettings() {
  // Statics outlive a scene or an earlier engine, so they are cleared first.
  GamePauseVehicleGuard::Reset();
  ReturnMenuPauseGuard::IsOpen = false;
  GameSettingsStore::Initialize();
  FixedQualitySettings::Initialize();
  InGameSettingsUI::Register();
  ReturnMenuPauseGuard::Register();
  MenuModalBackdrop::Register();
}

}  // namespace game
