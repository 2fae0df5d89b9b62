/*
 * Two entry points for the journey: one enters its five component types in the type registry, the
 * other passes straight on to JourneyMissionSystem::Install, which sets up the tracker for the
 * play scene and its event handlers.
 */
#include "game/journey/JourneyLibrary.h"

#include "engine/scene/TypeInfo.h"
#include "game/journey/JourneyMissionSystem.h"
#include "game/journey/JourneyMissionUI.h"
#include "game/journey/JourneyTags.h"

namespace game {

void RegisterJourneyLibrary() {
  auto& r = wr::TypeRegistry::Get();
  r.Register<JourneyMissionSystem, wr::Component>("JourneyMissionSystem");
  r.Register<JourneyMissionUI, wr::Component>("JourneyMissionUI");
  r.Register<JourneyMissionRowView, wr::Component>("JourneyMissionRowView");
  r.Register<JourneyMissionRewardTag, wr::Component>("JourneyMissionRewardTag");
  r.Register<JourneyMissionVehicleTag, wr::Component>("JourneyMissionVehicleTag");
}

void InstallJourney() { JourneyMissionSystem::Install(); }

}  // namespace game
