#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/render/Screenshot.h"

namespace wr {
namespace {

TEST(WritePng, RoundTripsTopRowFirst) {
  auto dir = std::filesystem::temp_directory_path() / ("wr_png_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  auto path = dir / "nested" / "shot.png";
  std::vector<uint8_t> rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 10, 20, 30, 128};
  ASSERT_TRUE(WritePng(path, rgba, 2, 2));
  int w = 0, h = 0, n = 0;
  uint8_t* data = stbi_load(path.string().c_str(), &w, &h, &n, 4);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(w, 2);
  EXPECT_EQ(h, 2);
  EXPECT_EQ(std::vector<uint8_t>(data, data + 16), rgba);
  stbi_image_free(data);
  std::filesystem::remove_all(dir);
}

TEST(WritePng, RejectsWrongSizeWithALogLine) {
  LogCapture log;
  Log::SetConsoleEnabled(false);
  auto path = std::filesystem::temp_directory_path() / "wr_png_bad.png";
  EXPECT_FALSE(WritePng(path, std::vector<uint8_t>(15), 2, 2));
  EXPECT_FALSE(WritePng(path, {}, 0, 0));
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Render: screenshot"));
  Log::SetConsoleEnabled(true);
}

}  // namespace
}  // namespace wr
