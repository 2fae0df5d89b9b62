#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace wr {

// Where the player's data (preferences, saves, screenshots) lives. One rule
// for the game, the tools and the tests:
//   $WR_DATA_DIR if set (tests, tools);
//   on Android, the app's internal storage;
//   $XDG_DATA_HOME/wasteland-road if XDG_DATA_HOME is an absolute path;
//   $HOME/.local/share/wasteland-road if HOME is set;
//   otherwise none: `error` says so and asks for --data. Never the working
//   directory or a temp folder, where saves would be lost without a word.
std::optional<std::filesystem::path> UserDataFolder(std::string& error);

// Creates `dir` (and its parents) if missing and checks it is a folder the
// game can write in; `error` says why not otherwise.
bool EnsureDataFolder(const std::filesystem::path& dir, std::string& error);

}  // namespace wr
