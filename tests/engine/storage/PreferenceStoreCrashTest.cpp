// Kills a process that flushes in a tight loop at random instants and checks
// that every kill leaves a store that loads cleanly with no flushed progress
// lost. SIGKILL keeps the page cache, so this exercises the rename protocol
// (never a half-written prefs.dat, never a missing one), not fsync.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <thread>

#include "engine/core/Log.h"
#include "engine/storage/PreferenceStore.h"
#include "tests/engine/storage/StorageTestFolder.h"

namespace wr {
namespace {

// Child: continue from whatever is on disk, then count up forever, reporting
// each value only after the flush that made it durable has returned.
[[noreturn]] void FlushForever(const std::filesystem::path& folder, int reportFd) {
  PreferenceStore store(folder);
  int counter = store.GetInt("counter", 0);
  // Bulk so a flush spans many write() calls and kills land inside it.
  for (int i = 0; i < 200; ++i) store.SetString("bulk" + std::to_string(i), std::string(300, 'a' + i % 26));
  for (;;) {
    ++counter;
    store.SetInt("counter", counter);
    // Written in the same flush as the counter: a mixed state would disagree.
    store.SetString("counter-text", std::to_string(counter));
    if (!store.Flush()) ::_exit(2);
    if (::write(reportFd, &counter, sizeof counter) != static_cast<ssize_t>(sizeof counter)) ::_exit(3);
  }
}

TEST(PreferenceStoreCrashTest, KillDuringFlushNeverLosesAFlushedValue) {
  test::TempFolder dir;
  const std::filesystem::path folder = dir.Path() / "save";
  const uint32_t seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> delayUs(0, 6000);

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  int trials = 0, lastLoaded = -1;  // -1: no flush has landed yet
  for (; trials < 300 && std::chrono::steady_clock::now() < deadline; ++trials) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(fds[0]);
      FlushForever(folder, fds[1]);
    }
    ::close(fds[1]);
    // Let the child land its first flush before the random delay starts, so
    // that every kill falls among flushes even on a slow (sanitizer) build.
    int reported = -1, value = 0;
    pollfd ready{fds[0], POLLIN, 0};
    if (::poll(&ready, 1, 2000) > 0 && ::read(fds[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value))
      reported = value;
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited by itself with status " << WEXITSTATUS(status);

    // The pipe holds every value reported before the kill; the last is what counts.
    while (::read(fds[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value)) reported = value;
    ::close(fds[0]);

    LogCapture log;
    PreferenceStore store(folder);
    const int counter = store.GetInt("counter", -1);
    SCOPED_TRACE("trial " + std::to_string(trials));
    EXPECT_EQ(log.Count(LogLevel::Warning), 0) << "a kill left the store damaged or missing";
    EXPECT_GE(counter, reported);
    EXPECT_GE(counter, lastLoaded) << "a kill rolled back an earlier durable state";
    if (counter >= 0) {
      EXPECT_EQ(store.GetString("counter-text"), std::to_string(counter));
    }
    if (HasFailure()) break;
    lastLoaded = counter;
  }
  // Guard against a test that passes because nothing happened.
  EXPECT_GE(trials, 100);
  EXPECT_GT(lastLoaded, trials) << "children flushed too rarely for the kills to test anything";
  std::printf("[ info ] %d kills, counter reached %d\n", trials, lastLoaded);
}

}  // namespace
}  // namespace wr
