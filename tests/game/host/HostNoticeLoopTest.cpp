// The application loop hands host notices to the game between frames, on
// its own thread, whichever thread posted them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <thread>

#include "engine/app/Application.h"
#include "engine/platform/HostLink.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "game/GameLibrary.h"
#include "game/host/Constant.h"
#include "game/host/RewardNode.h"

namespace game {
namespace {

TEST(HostNoticeLoop, NoticesPostedOnAnotherThreadArriveBeforeTheNextFrameRuns) {
  // mkdtemp writes the unique name over the six X characters in place, so it needs a writable
  // string of its own and not a temporary or a literal.
  std::string pattern = (std::filesystem::temp_directory_path() / "wr-host-loop-XXXXXX").string();
  std::filesystem::path folder = ::mkdtemp(pattern.data());
  wr::AppConfig config;
  config.platform.mode = wr::PlatformConfig::Headless;
  config.dataFolder = folder;
  config.fixedFrameTime = 1.0f / 60.0f;
  config.firstScene = "Receiver";
  {
    wr::Application app(config, [](wr::Application& a) {
      RegisterGameLibrary();
      a.GetEngine().Scenes().RegisterScene("Receiver", [](wr::Scene& s) {
        s.CreateObject("Constant")->AddComponent<Constant>();
        s.CreateObject(RewardNode::kObjectName)->AddComponent<RewardNode>();
      });
    });
    ASSERT_TRUE(app.Start());
    wr::HostLink* host = app.GetEngine().Service<wr::HostLink>();
    ASSERT_NE(host, nullptr);
    EXPECT_FALSE(host->HasHost());
    ASSERT_TRUE(app.Frame());

    std::vector<uint64_t> deliveredAtFrame;
    std::thread::id deliveredOn;
    host->Notices().Add([&](std::string_view, std::string_view) {
      deliveredAtFrame.push_back(app.GetEngine().Time().frameCount);
      deliveredOn = std::this_thread::get_id();
    });
    // Joining before the checks fixes the order: the notice is surely posted, yet the list is
    // still empty, so posting by itself runs no listener.
    std::thread poster([host] { host->PostNotice(RewardNode::kObjectName, "RewardSuccess"); });
    poster.join();
    EXPECT_TRUE(deliveredAtFrame.empty());
    // The listener has to record the count as it stood before Frame, and just once. A delivery
    // after the counter moved on would show another number, and a repeated one a second element.
    uint64_t before = app.GetEngine().Time().frameCount;
    ASSERT_TRUE(app.Frame());
    EXPECT_EQ(deliveredAtFrame, (std::vector<uint64_t>{before}));
    EXPECT_EQ(deliveredOn, std::this_thread::get_id());
    app.Shutdown();
  }
  // The inner block has already destroyed the application, so it no longer uses the folder. The
  // error_code form keeps a failed removal from throwing.
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}

}  // namespace
}  // namespace game
