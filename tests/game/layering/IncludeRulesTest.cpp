// The game's subsystem folders depend on game/core and on a short list of
// shared services of other folders, and on nothing else of the game, so
// each new system can arrive in its own folder and hear the rest through
// the event hub. The interaction code in particular sees only the event
// hub and the shared types of game/core, never the player modes or survival.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// game/core headers that any subsystem may include: the event hub and the
// types every subsystem shares (the hand's face, the HUD registry, the
// package names, scene names, edible items).
const std::set<std::string> kSharedCore = {
    "game/core/GameEvents.h", "game/core/PlayerHand.h", "game/core/GameActions.h", "game/core/PackageTypes.h",
    "game/core/SceneNames.h", "game/core/EatItem.h",    "game/core/UI_Manager.h",
};

// The few headers of other subsystems that the game's systems share by
// design: the interactables, parts and fuel cans every tracker reads, the
// spawn manager's pools and the world-loot mark, the key catalogue, the
// world and car saves, the tutorial store, the car pause guard and the
// settings store, and the host's static services. Anything else of another
// subsystem is heard through the event hub. The interaction code sees none
// of them: it is the bottom of the game.
const std::set<std::string> kSharedServices = {
    "game/interaction/InterectableObjects.h", "game/interaction/CarDetail.h",
    "game/interaction/FuelTankItem.h",        "game/interaction/InteractionVisualAssets.h",
    "game/world/SpawnItemsManager.h",         "game/world/WorldLoot.h",
    "game/persistence/SaveKeys.h",            "game/persistence/SaveItemManager.h",
    "game/persistence/SaveCarParam.h",        "game/persistence/SaveTexts.h",
    "game/tutorial/TutorialSave.h",           "game/settings/PauseGuards.h",
    "game/settings/GameSettingsStore.h",      "game/host/CustomAdBridge.h",
    "game/host/OrinStateNotifier.h",          "game/achievements/AchievementSystem.h",
};

// The subsystem folder a path under game/ lies in ("" for game/ itself).
std::string SubsystemOf(const std::string& path) {
  static const std::regex re(R"(^game/([^/]+)/)");
  std::smatch m;
  return std::regex_search(path, m, re) ? m[1].str() : "";
}

// Why `file` may not include `included`, or nothing when it may.
std::optional<std::string> Violation(const std::string& file, const std::string& included) {
  std::string from = SubsystemOf(file);
  std::string to = SubsystemOf(included);
  if (from.empty() || to.empty() || from == to) return std::nullopt;
  // The player modes and survival never reach down into the interaction
  // code: the hand answers them through the hub and its own face.
  if (from == "core" && to == "interaction")
    return file + " includes " + included + ": game/core hears the interaction code through the event hub";
  if (to != "core" && (from == "interaction" || !kSharedServices.count(included)))
    return file + " includes " + included + ": only game/core and the shared services may be included by another subsystem";
  if (from == "interaction" && !kSharedCore.count(included))
    return file + " includes " + included + ": interaction sees only the event hub and shared types of game/core";
  return std::nullopt;
}

std::vector<std::string> IncludesOf(const fs::path& file) {
  static const std::regex re(R"(^\s*#\s*include\s*"([^"]+)\")");
  std::vector<std::string> out;
  std::ifstream in(file);
  std::string line;
  std::smatch m;
  while (std::getline(in, line))
    if (std::regex_search(line, m, re)) out.push_back(m[1].str());
  return out;
}

TEST(IncludeRules, RuleTellsAllowedFromForbiddenIncludes) {
  struct Case {
    const char* file;
    const char* included;
    bool allowed;
  };
  const Case cases[] = {
      {"game/interaction/FuelTankItem.cpp", "game/core/GameEvents.h", true},
      {"game/interaction/AimItemInfo.cpp", "game/core/UI_Manager.h", true},
      {"game/interaction/InterectableObjects.cpp", "game/interaction/CarDetail.h", true},
      {"game/interaction/InterectableObjects.cpp", "game/core/GameModeManager.h", false},
      {"game/interaction/DraggableRigidbodyController.cpp", "game/core/EatManager.h", false},
      {"game/interaction/AimItemInfo.cpp", "game/hud/GrabButtonsPresenter.h", false},
      {"game/core/GameModeManager.cpp", "game/interaction/InterectableObjects.h", false},
      {"game/core/Setup.cpp", "game/hud/GrabButtonsPresenter.h", false},
      {"game/hud/GrabButtonsPresenter.cpp", "game/core/GameModeManager.h", true},
      {"game/persistence/WorldSave.cpp", "game/interaction/CarDetail.h", true},
      {"game/persistence/WorldSave.cpp", "game/interaction/DraggableRigidbodyController.h", false},
      {"game/journey/JourneyRewards.cpp", "game/world/SpawnItemsManager.h", true},
      {"game/journey/JourneyRewards.cpp", "game/world/SpawnItemPoint.h", false},
      {"game/interaction/FuelTankItem.cpp", "game/tutorial/TutorialSave.h", false},
      {"game/persistence/WorldSave.cpp", "game/core/GameModeManager.h", true},
      // The library's registration sits above the subsystems and wires them all.
      {"game/GameLibrary.cpp", "game/interaction/GrabLibrary.h", true},
  };
  for (const Case& c : cases) EXPECT_EQ(!Violation(c.file, c.included).has_value(), c.allowed) << c.file << " -> " << c.included;
}

TEST(IncludeRules, GameSourcesKeepTheRules) {
  const fs::path root = WR_SOURCE_DIR;
  ASSERT_TRUE(fs::is_directory(root / "game/core")) << root;
  std::vector<std::string> violations;
  int scanned = 0;
  for (const auto& entry : fs::recursive_directory_iterator(root / "game")) {
    if (!entry.is_regular_file()) continue;
    std::string ext = entry.path().extension().string();
    if (ext != ".h" && ext != ".cpp") continue;
    ++scanned;
    std::string rel = fs::relative(entry.path(), root).generic_string();
    for (const std::string& inc : IncludesOf(entry.path()))
      if (auto why = Violation(rel, inc)) violations.push_back(*why);
  }
  EXPECT_GT(scanned, 20) << "the scan found too few game sources to be looking in the right place";
  for (const std::string& v : violations) ADD_FAILURE() << v;
}

}  // namespace
