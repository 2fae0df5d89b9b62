// wasteland-playtest: plays a script against the real game (the same content
// as the game binary) and reports whether every expectation held.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "content/Game.h"
#include "engine/core/Log.h"
#include "tools/playtest/ScriptRunner.h"

namespace {

void Usage() {
  std::cout << "wasteland-playtest [--headless|--offscreen|--window] [--fps N] [--data DIR]\n"
               "                   [--scene NAME] [--quiet] SCRIPT|-\n"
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
  wr::AppConfig config;
  // Offscreen gives screenshots without a display; the platform falls back
  // to headless when no EGL context can be made.
  config.platform.mode = wr::PlatformConfig::Offscreen;
  config.fixedFrameTime = 1.0f / 60.0f;
  std::string script;
  bool quiet = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : std::string(); };
    if (a == "--headless") config.platform.mode = wr::PlatformConfig::Headless;
    else if (a == "--offscreen") config.platform.mode = wr::PlatformConfig::Offscreen;
    else if (a == "--window") config.platform.mode = wr::PlatformConfig::Window;
    else if (a == "--data") config.dataFolder = next();
    else if (a == "--scene") config.firstScene = next();
    else if (a == "--quiet") quiet = true;
    else if (a == "--fps") {
      int fps = std::atoi(next().c_str());
      if (fps <= 0) {
        std::cerr << "wasteland-playtest: --fps needs a positive number\n";
        return 2;
      }
      config.fixedFrameTime = 1.0f / static_cast<float>(fps);
    } else if (a == "--help" || a == "-h") {
      Usage();
      return 0;
    } else if (script.empty() && (a == "-" || a[0] != '-')) {
      script = a;
    } else {
      std::cerr << "wasteland-playtest: unknown argument " << a << "\n";
      Usage();
      return 2;
    }
  }
  if (script.empty()) {
    Usage();
    return 2;
  }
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
