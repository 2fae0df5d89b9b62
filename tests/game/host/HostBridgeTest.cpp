/*
 * Checks the bridge between the game and its host: who answers a getter, when a rewarded video
 * pays and which host buttons appear. A call goes from the Constant component to the recording
 * host, which stores it as text and returns a prepared answer; a payment comes back as a notice
 * delivered to the RewardNode object. Most tests build a HostFixture as a desktop or Android host,
 * load a scene, act, and compare the recorded calls or the log.
 */
#include <gtest/gtest.h>

#include "HostFixture.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/host/ButtonMgr.h"

namespace game {
namespace {
using test::HostFixture;

// The last two fields differ because the desktop logs its calls with no host to send them to,
// while test mode does neither.
struct ModeCase {
  const char* name;
  bool android, isTest, isAutoPipeline;
  // Expected answers.
  int32_t age;
  const char* channel;
  bool reward, adProj;
  const char* ruanZhu;
  bool hostCalled;
  bool tipLogged;
};

// Off Android the cached defaults answer; test mode (isTest without the
// auto pipeline) answers its fixed values and keeps quiet; with the auto
// pipeline on, isTest does not count and the host is asked as normal.
const ModeCase kModes[] = {
    {"desktop", false, false, true, 8, "xiaomi", true, true, "星河", false, true},
    {"desktop test mode", false, true, false, 18, "none", false, false, "", false, false},
    {"android", true, false, true, 16, "vivo", false, false, "某某公司", true, true},
    {"android test mode", true, true, false, 18, "none", false, false, "", false, false},
    {"android test flag under the auto pipeline", true, true, true, 16, "vivo", false, false, "某某公司",
     true, true},
};

TEST(HostBridge, TestModeAndAutoPipelineDecideWhoAnswers) {
  for (const ModeCase& c : kModes) {
    SCOPED_TRACE(c.name);
    HostFixture f(c.android);
    // These answers differ from both the cached defaults and the test-mode values, so each result
    // shows which source was used. They are set for the desktop rows too, where they must have no
    // effect.
    f.host->answers = {{"getAge", int32_t{16}},
                       {"getChannel", std::string("vivo")},
                       {"getReward", false},
                       {"getAdProj", false},
                       {"getRuanZhu", std::string("某某公司")},
                       {"getSoftware", std::string("2026SR1")}};
    f.Load();
    f.bridge->isTest = c.isTest;
    f.bridge->isAutoPipeline = c.isAutoPipeline;
    wr::LogCapture log;
    EXPECT_EQ(f.bridge->getAge(), c.age);
    EXPECT_EQ(f.bridge->getChannel(), c.channel);
    EXPECT_EQ(f.bridge->getReward(), c.reward);
    EXPECT_EQ(f.bridge->getAdProj(), c.adProj);
    EXPECT_EQ(f.bridge->getRuanZhu(), c.ruanZhu);
    // Take also empties the list, so the count of four below covers only showTip, clickYS, clickKF
    // and wuchu.
    EXPECT_EQ(f.host->Take().empty(), !c.hostCalled);
    f.bridge->showTip("小心");
    f.bridge->clickYS();
    f.bridge->clickKF();
    f.bridge->wuchu();
    EXPECT_EQ(log.Contains("showTip：小心"), c.tipLogged);
    EXPECT_EQ(log.Contains("clickYS"), c.tipLogged);
    EXPECT_EQ(log.Contains("clickKF"), c.tipLogged);
    EXPECT_EQ(log.Contains("wuchu"), c.tipLogged);
    EXPECT_EQ(f.host->Take().size(), c.hostCalled ? 4u : 0u);
    // Only test mode quits by itself; elsewhere the host decides.
    f.bridge->exit();
    EXPECT_EQ(f.world.engine.QuitRequested(), c.isTest && !c.isAutoPipeline);
  }
}

// The line is written before the host is asked, so the first getAge logs the default 8 and only
// the second logs the 12 that the first one fetched.
TEST(HostBridge, GetterLogLinesShowTheCachedValueBeforeTheCall) {
  HostFixture f(true);
  f.host->answers = {{"getAge", int32_t{12}}, {"getReward", false}, {"getChannel", std::string("oppo")}};
  f.Load();
  wr::LogCapture log;
  f.bridge->getAge();
  f.bridge->getAge();
  f.bridge->getReward();
  f.bridge->getChannel();
  f.bridge->getAdProj();
  EXPECT_TRUE(log.Contains("getAge：8"));
  EXPECT_TRUE(log.Contains("getAge：12"));
  EXPECT_TRUE(log.Contains("getReward：True"));
  EXPECT_TRUE(log.Contains("getChannel：xiaomi"));
  EXPECT_TRUE(log.Contains("getAdProjTrue"));
}

// The callback has run by the time openVideo returns, so a caller must finish its own setup before
// making the request.
TEST(HostBridge, OffAndroidAVideoPaysBeforeOpenVideoReturns) {
  HostFixture f(false);
  f.Load();
  int paid = 0;
  f.bridge->openVideo([&] { ++paid; });
  EXPECT_EQ(paid, 1);
  EXPECT_TRUE(f.host->Take().empty());
}

// Both requests reach the host, but the notice does not say which video it belongs to. The second
// callback replaces the first, so the notice pays 2, and paying clears it.
TEST(HostBridge, OnlyTheLatestVideoRequestIsPaidAndOnlyOnce) {
  HostFixture f(true);
  f.Load();
  std::vector<int> paid;
  f.bridge->openVideo([&] { paid.push_back(1); });
  f.bridge->openVideo([&] { paid.push_back(2); });
  EXPECT_EQ(f.host->Take(), (std::vector<std::string>{"openVideo()", "openVideo()"}));
  EXPECT_TRUE(paid.empty());
  f.Reward();
  EXPECT_EQ(paid, (std::vector<int>{2}));
  f.Reward();  // the host repeats itself: the same video pays once
  EXPECT_EQ(paid, (std::vector<int>{2}));
}

TEST(HostBridge, ANoticeBeforeAnyRequestDoesNothing) {
  HostFixture f(true);
  f.Load();
  wr::LogCapture log;
  f.Reward();
  EXPECT_TRUE(log.Contains("RewardSuccess"));
  EXPECT_EQ(f.bridge->rewardEvent.Count(), 0);
}

TEST(HostBridge, ANoticeWithNoBridgeIsLoggedAndDropped) {
  HostFixture f(true);
  // Loads through the world instead of HostFixture::Load, which would add a bridge; here only the
  // receiver exists.
  f.world.Load([](wr::Scene& s) { s.CreateObject(RewardNode::kObjectName)->AddComponent<RewardNode>(); });
  wr::LogCapture log;
  f.Reward();
  EXPECT_TRUE(log.Contains("Host: RewardSuccess with no host bridge; dropped"));
  EXPECT_FALSE(CustomAdBridge::ShowRewardedVideo([] {}, {}, "random_spawn_item"));
  EXPECT_FALSE(CustomAdBridge::ChangeState(1, "menu_loaded"));
  // A notice that could not be sent must not start the cooldown, so nothing is recorded.
  EXPECT_TRUE(CustomAdBridge::adShownHistory.empty());
}

TEST(HostBridge, ALaterBridgeDoesNotReplaceTheFirst) {
  HostFixture f(false);
  // The capture has to exist before the load, because the start lines counted below are logged
  // during it.
  wr::LogCapture log;
  f.Load("Test", [](wr::Scene& s) { s.CreateObject("Second")->AddComponent<Constant>(); });
  EXPECT_EQ(Constant::instance.Get(), f.bridge);
  // Both components run their Start, so the second one is not removed; it just does not take over
  // the shared instance.
  int starts = 0;
  for (const wr::LogLine& line : log.Lines()) starts += line.text == "Constant Start";
  EXPECT_EQ(starts, 2);
}

// Both checks stop before the host is called: first a null rectangle, then a rectangle with no
// Canvas above it. The empty call list confirms that nothing was sent.
TEST(HostBridge, NativePlacementWithoutRectangleOrCanvasOnlyLogs) {
  HostFixture f(true);
  f.Load();
  wr::LogCapture log;
  f.bridge->ShowNative2(static_cast<wr::RectTransform*>(nullptr));
  EXPECT_TRUE(log.Contains("ShowNative2: rt 为空"));
  wr::GameObject* loose = f.world.engine.Scenes().ActiveScene()->CreateObject("Loose");
  f.bridge->ShowNative2(loose->AddComponent<wr::RectTransform>());
  EXPECT_TRUE(log.Contains("ShowNative2: 找不到父 Canvas"));
  EXPECT_TRUE(f.host->Take().empty());
}

TEST(HostButtons, KindsShowByChannelAndRewardAvailability) {
  using B = ButtonMgr::BTN;
  struct Case {
    B kind;
    const char* channel;
    bool reward;
    bool shown;
  };
  const Case cases[] = {
      {B::REWARD, "xiaomi", true, true},    {B::REWARD, "xiaomi", false, false},
      {B::MOREGAME, "oppo", true, true},    {B::MOREGAME, "vivo", true, false},
      {B::YINSI, "xiaomi", true, true},     {B::YINSI, "none", true, false},
      {B::YINSI, "overseas", true, false},  {B::KEFU, "hwedu", true, true},
      {B::KEFU, "vivo", true, true},        {B::KEFU, "xiaomi", true, false},
      {B::EXIT, "none", false, true},       {B::AGE, "xiaomi", true, true},
      {B::AGE, "overseas", true, false},    {B::LANG, "hw", true, true},
      {B::LANG, "huawei", true, false},     {B::INSTALL, "oppo", true, false},
      {B::NATIVEICON, "oppo", true, false},
  };
  // ShownFor takes the reward flag before the channel, the reverse of their order in a row. The
  // flag decides for REWARD, while EXIT shows even without a reward.
  for (const Case& c : cases)
    EXPECT_EQ(ButtonMgr::ShownFor(c.kind, c.reward, c.channel), c.shown)
        << static_cast<int>(c.kind) << " on " << c.channel;
}

// The channel oppo is used because MOREGAME shows there. Each kind is set inside the load
// callback, before the first frame runs.
TEST(HostButtons, AButtonHidesItselfAndClicksCallTheHost) {
  HostFixture f(true);
  f.host->answers = {{"getChannel", std::string("oppo")}};
  ButtonMgr *more = nullptr, *privacy = nullptr, *service = nullptr;
  f.Load("Test", [&](wr::Scene& s) {
    for (auto [name, kind, out] : {std::tuple{"More", ButtonMgr::BTN::MOREGAME, &more},
                                   std::tuple{"Privacy", ButtonMgr::BTN::YINSI, &privacy},
                                   std::tuple{"Service", ButtonMgr::BTN::KEFU, &service}}) {
      wr::GameObject* o = s.CreateObject(name);
      o->AddComponent<wr::RectTransform>();
      o->AddComponent<wr::Button>();
      *out = o->AddComponent<ButtonMgr>();
      (*out)->kind = kind;
    }
  });
  f.world.Frame();
  // Drops the calls made while loading and in the first frame, so that only those caused by the
  // clicks are compared.
  f.host->Take();
  for (ButtonMgr* b : {more, privacy, service}) {
    ASSERT_TRUE(b->gameObject().ActiveSelf());
    b->gameObject().GetComponent<wr::Button>()->onClick.Invoke();
  }
  EXPECT_EQ(f.host->Take(),
            (std::vector<std::string>{"moreGame()", "clickYS()",
                                      "openDialog(客服邮箱, " + f.bridge->serviceEmail + ")"}));
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// A new fixture for each pass gives each one an engine that nobody has asked to quit yet.
TEST(HostButtons, ExitClosesTheDesktopGameAndLeavesAndroidToTheHost) {
  for (bool android : {false, true}) {
    test::HostFixture f(android);
    ButtonMgr* exit = nullptr;
    f.Load("Test", [&](wr::Scene& s) {
      wr::GameObject* o = s.CreateObject("Exit");
      o->AddComponent<wr::RectTransform>();
      o->AddComponent<wr::Button>();
      exit = o->AddComponent<ButtonMgr>();
      exit->kind = ButtonMgr::BTN::EXIT;
    });
    f.world.Frame();
    exit->gameObject().GetComponent<wr::Button>()->onClick.Invoke();
    EXPECT_EQ(f.world.engine.QuitRequested(), !android) << android;
    // The list is not emptied after loading, so this also expects an exit button to ask the host
    // nothing while it is set up.
    EXPECT_EQ(f.host->Take(), android ? std::vector<std::string>{"exit()"} : std::vector<std::string>{})
        << android;
  }
}

}  // namespace
}  // namespace game
