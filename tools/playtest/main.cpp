// wasteland-playtest: plays a script against the real game (the same content
// as the game binary) and reports whether every expectation held.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "content/Game.h"
#include "engine/app/CommandLine.h"
#include "engine/core/Log.h"
#include "tools/playtest/ScriptRunner.h"
#include "game/tutorial/TutorialDirector.h"

namespace {

void Usage() {
  std::cout << "wasteland-playtest [--headless|--offscreen|--window] [--fps N] [--size WxH] [--data DIR] [--no-tutorial]\n"
               "                   [--scene NAME] [--seed N] [--quiet] SCRIPT|-\n"
               "Runs a playtest script (a file, or standard input for '-') against the game.\n"
               "Exits 0 when every expectation held, 1 otherwise, 2 on bad arguments.\n";
}

std::filesystem::path FreshDataFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "wasteland-playtest-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return {};
  return pattern;
}

}  // namespace

int main(int argc, char** argv) {
  // --no-tutorial: scripts about other features start their runs with the
  // first-run tutorial already behind the player (it would freeze the
  // journey and the timed rewards until its twenty steps are done).
  std::vector<char*> kept;
  for (int i = 0; i < argc; ++i) {
    if (i > 0 && std::string_view(argv[i]) == "--no-tutorial") game::TutorialDirector::SkipInThisProcess = true;
    else kept.push_back(argv[i]);
  }
  argc = static_cast<int>(kept.size());
  argv = kept.data();
  wr::CommandLine args;
  // Offscreen gives screenshots without a display; the platform falls back
  // to headless when no EGL context can be made.
  args.config.platform.mode = wr::PlatformConfig::Offscreen;
  args.config.fixedFrameTime = 1.0f / 60.0f;
  std::string error;
  if (!wr::ParseCommandLine(argc, argv, {.quiet = true, .script = true}, args, error)) {
    std::cerr << "wasteland-playtest: " << error << "\n";
    Usage();
    return 2;
  }
  if (args.help) {
    Usage();
    return 0;
  }
  wr::AppConfig config = args.config;
  const std::string script = args.script;
  const bool quiet = args.quiet;
  std::stringstream text;
  if (script == "-") {
    text << std::cin.rdbuf();
  } else {
    std::ifstream in(script);
    if (!in) {
      std::cerr << "wasteland-playtest: cannot read " << script << "\n";
      return 2;
    }
    text << in.rdbuf();
  }
  std::filesystem::path temp;
  if (config.dataFolder.empty()) {
    temp = FreshDataFolder();
    if (temp.empty()) {
      std::cerr << "wasteland-playtest: cannot create a temporary data folder\n";
      return 2;
    }
    config.dataFolder = temp;
  }
  if (config.firstScene.empty()) config.firstScene = game::FirstScene();
  if (quiet) wr::Log::SetConsoleEnabled(false);

  int code = 1;
  {
    wr::playtest::ScriptRunner runner(config, game::RegisterGameContent, std::cout);
    if (runner.Start()) {
      code = runner.Run(text.str(), script == "-" ? "stdin" : std::filesystem::path(script).filename().string());
    } else {
      std::cout << "0 passed, 1 failed" << std::endl;
    }
  }
  if (!temp.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(temp, ec);
  }
  return code;
}
