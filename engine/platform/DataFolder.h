#pragma once
#include <filesystem>

namespace wr {

// The user's data folder (preferences, saves), created if missing:
// $WR_DATA_DIR if set (tests, tools), else $XDG_DATA_HOME/wasteland-road,
// else ~/.local/share/wasteland-road. On Android, the app's internal storage.
// If none can be created, a folder under the system temp dir (logged).
std::filesystem::path UserDataFolder();

}  // namespace wr
