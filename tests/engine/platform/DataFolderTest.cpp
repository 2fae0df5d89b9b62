#include <gtest/gtest.h>

#include <filesystem>

#include "engine/platform/DataFolder.h"
#include "tests/engine/platform/ScopedEnv.h"

namespace wr {
namespace {

namespace fs = std::filesystem;
using test::ScopedEnv;

TEST(DataFolder, OverrideThenXdgThenHomeAndCreatedIfMissing) {
  fs::path root = fs::temp_directory_path() / ("wr_datafolder_" + std::to_string(::getpid()));
  fs::remove_all(root);
  struct Case {
    const char* name;
    const char* override;
    const char* xdg;
    fs::path expect;
  } cases[] = {
      {"override wins", "ovr/nested", "xdg", root / "ovr/nested"},
      {"xdg data home", nullptr, "xdg", root / "xdg" / "wasteland-road"},
      {"relative xdg is ignored", nullptr, "relative/xdg", root / "home/.local/share/wasteland-road"},
      {"home fallback", nullptr, nullptr, root / "home/.local/share/wasteland-road"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string ovr = c.override ? (root / c.override).string() : "";
    std::string xdg = c.xdg ? (c.xdg[0] == 'r' ? std::string(c.xdg) : (root / c.xdg).string()) : "";
    std::string home = (root / "home").string();
    ScopedEnv e1("WR_DATA_DIR", c.override ? ovr.c_str() : nullptr);
    ScopedEnv e2("XDG_DATA_HOME", c.xdg ? xdg.c_str() : nullptr);
    ScopedEnv e3("HOME", home.c_str());
    fs::path dir = UserDataFolder();
    EXPECT_EQ(dir, c.expect);
    EXPECT_TRUE(fs::is_directory(dir));
  }
  fs::remove_all(root);
}

}  // namespace
}  // namespace wr
