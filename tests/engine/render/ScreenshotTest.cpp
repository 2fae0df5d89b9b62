/*
 * Checks WritePng from the outside: its return value, the file it leaves on disk and the error it
 * logs. A good image is read back with stb_image and compared byte for byte, while bad sizes and
 * failed writes must return false and leave nothing behind. Write failures are provoked by
 * FileSizeLimit, which changes process-wide state for one scope and puts it back.
 */
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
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
  // A 2 by 2 RGBA image needs 2 * 2 * 4 = 16 bytes, so 15 is one short.
  EXPECT_FALSE(WritePng(path, std::vector<uint8_t>(15), 2, 2));
  EXPECT_FALSE(WritePng(path, {}, 0, 0));
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Render: screenshot"));
  Log::SetConsoleEnabled(true);
}

// A disk that fills up mid-write: the file size limit makes write() fail
// with EFBIG the way a full disk fails with ENOSPC, without needing one.
class FileSizeLimit {
 public:
  // SIGXFSZ must be ignored before the limit drops, since its default action kills the process
  // instead of letting write() fail. Only the soft limit is lowered: an unprivileged process could
  // not raise a lowered hard limit again in the destructor.
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    oldHandler_ = ::signal(SIGXFSZ, SIG_IGN);
    rlimit lim = old_;
    lim.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &lim);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    ::signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit old_{};
  sighandler_t oldHandler_;
};

TEST(WritePng, FullDiskIsAFailureAndLeavesNoFile) {
  auto dir = std::filesystem::temp_directory_path() / ("wr_png_full_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // Noise does not compress, so the PNG is far larger than the limit.
  std::vector<uint8_t> rgba(256 * 256 * 4);
  uint32_t x = 12345;
  // Unsigned overflow wraps, which the generator relies on. The top byte is used because the low
  // bits of such a sequence repeat quickly.
  for (uint8_t& b : rgba) b = static_cast<uint8_t>((x = x * 1664525u + 1013904223u) >> 24);
  LogCapture log;
  Log::SetConsoleEnabled(false);
  // The 4096 byte limit lets the start of the file through and fails partway, while 0 fails at the
  // first byte.
  const struct {
    const char* name;
    std::filesystem::path path;
    rlim_t limit;
  } cases[] = {
      {"disk full", dir / "full.png", 4096},
      {"disk full at once", dir / "empty.png", 0},
      {"folder missing and not creatable", "/proc/wr-no-such/shot.png", RLIM_INFINITY},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    log.Clear();
    bool ok = true;
    {
      FileSizeLimit limit(c.limit);
      ok = WritePng(c.path, rgba, 256, 256);
    }
    EXPECT_FALSE(ok);
    EXPECT_FALSE(std::filesystem::exists(c.path));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Render: could not write screenshot"));
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir));  // no temporary left behind either
  Log::SetConsoleEnabled(true);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace wr
