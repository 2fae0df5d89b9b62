/*
 * Checks how the user's data folder is chosen from environment variables and how it is created on
 * disk. The first test sets the variables for each table row and compares the resolved path; the
 * second works in a scratch directory of its own. In both, a failure must come with an error text
 * that points to the --data option.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/platform/DataFolder.h"
#include "tests/engine/platform/ScopedEnv.h"

namespace wr {
namespace {

namespace fs = std::filesystem;
using test::ScopedEnv;

TEST(DataFolder, OverrideThenXdgThenHomeThenAClearError) {
  struct Case {
    const char* name;
    const char* override;
    const char* xdg;
    const char* home;
    const char* expect;  // nullptr: no folder
  } cases[] = {
      {"override wins", "/ovr/nested", "/xdg", "/home/p", "/ovr/nested"},
      {"xdg data home", nullptr, "/xdg", "/home/p", "/xdg/wasteland-road"},
      {"empty override counts as unset", "", "/xdg", "/home/p", "/xdg/wasteland-road"},
      {"relative xdg is ignored", nullptr, "relative/xdg", "/home/p", "/home/p/.local/share/wasteland-road"},
      {"home", nullptr, nullptr, "/home/p", "/home/p/.local/share/wasteland-road"},
      // Without HOME nothing may fall back to the working directory.
      {"nothing set", nullptr, nullptr, nullptr, nullptr},
      {"only a relative xdg", nullptr, "relative/xdg", nullptr, nullptr},
      {"empty home", nullptr, nullptr, "", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All three are set for every row, nulls included, so that values inherited from the shell do
    // not decide the outcome. They stay in scope until the row's checks are done.
    ScopedEnv e1("WR_DATA_DIR", c.override);
    ScopedEnv e2("XDG_DATA_HOME", c.xdg);
    ScopedEnv e3("HOME", c.home);
    std::string error;
    auto dir = UserDataFolder(error);
    if (c.expect) {
      // Ends the test on failure, because the next line dereferences dir.
      ASSERT_TRUE(dir.has_value()) << error;
      EXPECT_EQ(*dir, fs::path(c.expect));
    } else {
      EXPECT_FALSE(dir.has_value()) << *dir;
      EXPECT_NE(error.find("pass --data"), std::string::npos) << error;
    }
  }
}

TEST(DataFolder, EnsureCreatesTheFolderOrSaysWhyNot) {
  fs::path root = fs::temp_directory_path() / ("wr_datafolder_" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root);
  std::ofstream(root / "a-file") << "x";
  std::string error;
  EXPECT_TRUE(EnsureDataFolder(root / "new" / "nested", error)) << error;
  EXPECT_TRUE(fs::is_directory(root / "new" / "nested"));
  EXPECT_TRUE(EnsureDataFolder(root / "new" / "nested", error)) << error;  // already there

  // Two ways to be blocked: the path itself is a regular file, or its parent is one.
  for (const fs::path& bad : {root / "a-file", root / "a-file" / "below"}) {
    SCOPED_TRACE(bad.string());
    // Drops the previous text, so the checks below see only what this call wrote.
    error.clear();
    EXPECT_FALSE(EnsureDataFolder(bad, error));
    EXPECT_NE(error.find(bad.string()), std::string::npos) << error;
    EXPECT_NE(error.find("pass --data"), std::string::npos) << error;
  }
  fs::remove_all(root);
}

}  // namespace
}  // namespace wr
