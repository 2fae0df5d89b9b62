#include "content/Game.h"

#include "content/scenes/Scenes.h"
#include "content/templates/CarTemplateBuilder.h"
#include "content/templates/Items.h"
#include "content/templates/SaveCarParam.h"
#include "engine/app/Application.h"
#include "engine/app/DemoScene.h"
#include "engine/scene/Engine.h"
#include "content/art/AgeRating.h"
#include "content/art/InteractionVisualAssets.h"
#include "game/GameLibrary.h"
#include "game/core/GameActions.h"
#include "game/host/HostServices.h"
#include "game/hud/ChineseOnlyUI.h"
#include "game/hud/GameSafeArea.h"
#include "game/hud/MobileButtonFeedback.h"
#include "game/interaction/MobileGrabDropUI.h"
#include "game/persistence/SaveItemManager.h"
#include "game/settings/SettingsLibrary.h"
#include "game/journey/JourneyLibrary.h"
#include "game/tutorial/TutorialLibrary.h"
#include "content/templates/JourneyMissionAssets.h"
#include "content/templates/SettingsPanel.h"
#include "content/templates/VehicleCatalog.h"
#include "game/core/SceneNames.h"
#include "packages/fpc/FpcPackage.h"
#include "packages/fpc/demo/FpcTestTrack.h"
#include "packages/gauges/Dials.h"
#include "packages/localization/Localization.h"
#include "packages/vehicle/VehiclePackage.h"
#include "packages/vehicle/demo/VehicleTestTrack.h"

namespace game {

void RegisterGameContent(wr::Application& app) {
  wr::Engine& engine = app.GetEngine();
  wr::RegisterVehiclePackage();
  wr::RegisterFpcPackage();
  wr::RegisterGaugesPackage();
  wr::loc::RegisterLocalizationPackage();
  RegisterGameLibrary();
  InstallGameBindings(app.GetInput());
  // Installers that attach themselves to the scenes they serve as they load.
  MobileGrabDropUI::Register();
  HostServices::Register();
  SaveItemManager::Register(engine);
  InstallSettings();
  InstallJourney();
  GameSafeArea::Register();
  MobileButtonFeedback::Register();
  ChineseOnlyUI::Install();
  InstallTutorial();

  content::RegisterTemplateTypes();
  content::RegisterCarTemplates(engine);
  content::RegisterItemTemplates(engine);
  content::RegisterSettingsPanelTemplate(engine);
  content::RegisterJourneyMissionAssets(engine);
  content::RegisterCarPictures(engine);
  // The lifetime tracker serves every scene from the first one on.
  content::InstallAchievements();
  content::art::RegisterInteractionVisualAssets();
  content::art::RegisterAgeRatingPictures();
  auto& scenes = engine.Scenes();
  scenes.RegisterScene(scenes::kStartupNotice, content::BuildStartupNotice);
  scenes.RegisterScene(scenes::kLoader, content::BuildLoaderScene);
  scenes.RegisterScene(scenes::kMenu, content::BuildMenuScene);
  scenes.RegisterScene(scenes::kPlay, content::BuildPlayScene);

  // Developer scenes, opened with --scene NAME: the engine's demo yard and UI
  // screen, and the driving and walking test tracks of the packages.
  wr::RegisterDemoScene(app);
  scenes.RegisterScene("VehicleTestTrack", wr::BuildVehicleTestTrack);
  scenes.RegisterScene("FpcTestTrack", wr::BuildFpcTestTrack);
  // Every car template, lit and framed for screenshots.
  content::RegisterCarShowrooms(engine);
}

const char* FirstScene() { return scenes::kStartupNotice; }

}  // namespace game
