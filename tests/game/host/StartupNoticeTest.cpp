/*
 * Checks when the startup notice shows its panel and when it goes straight on to the next scene,
 * which depends on whether there is a host and on the channel it reports. A Notice prepares the
 * host's answers and both scenes in its constructor; the tests then only step frames and read the
 * panel, the texts, the active scene and the stored language.
 */
#include <gtest/gtest.h>

#include "HostFixture.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuild.h"
#include "game/host/Health.h"

namespace game {
namespace {
using test::HostFixture;

// The notice scene reduced to its panel and two texts, going on to "Next".
struct Notice {
  // The host's answers and the "Next" scene are in place before the load, so they are there
  // whenever Health first asks for them.
  explicit Notice(bool android, const std::string& channel) : f(android) {
    f.host->answers = {{"getChannel", channel},
                       {"getRuanZhu", std::string("某公司")},
                       {"getSoftware", std::string("2026SR7")}};
    f.world.engine.Scenes().RegisterScene("Next", [](wr::Scene& s) { s.CreateObject("NextMarker"); });
    f.Load("health", [this](wr::Scene& s) {
      wr::Canvas* canvas = wr::ui_build::CreateCanvas(s, "Canvas");
      panel = &wr::ui_build::CreateRect(canvas->gameObject(), "Health")->gameObject();
      agency = wr::ui_build::CreateText(*panel, "Agency", "");
      software = wr::ui_build::CreateText(*panel, "Software", "");
      // Starts hidden, so finding it active later proves that Health showed it.
      panel->SetActive(false);
      auto* h = s.CreateObject("Health")->AddComponent<Health>();
      h->health = panel;
      h->NextScene = "Next";
    });
  }
  std::string Active() { return f.world.engine.Scenes().ActiveScene()->Name(); }

  HostFixture f;
  wr::GameObject* panel = nullptr;
  wr::Text* agency = nullptr;
  wr::Text* software = nullptr;
};

TEST(StartupNotice, OnTheDesktopShowsTheHolderForThreeSeconds) {
  Notice n(false, "");
  n.f.world.Frame(0.5f);
  ASSERT_TRUE(n.panel->ActiveSelf());
  EXPECT_EQ(n.agency->GetText(), "著作权人：星河");
  EXPECT_EQ(n.software->GetText(), "登记号：");
  for (int i = 0; i < 4; ++i) n.f.world.Frame(0.5f);
  EXPECT_EQ(n.Active(), "health");  // 2.5 s
  // The total goes from 2.5 s to 3.5 s, past the three-second limit.
  n.f.world.Frame(0.5f);
  n.f.world.Frame(0.5f);
  EXPECT_EQ(n.Active(), "Next");
  EXPECT_FALSE(n.f.world.prefs->HasKey("lang"));
}

TEST(StartupNotice, ChannelsWithoutTheNoticeGoOnAtOnceAndSetTheLanguage) {
  struct Case {
    const char* channel;
    const char* lang;
  };
  // A new Notice per case starts from a new world. Only "overseas" selects English.
  for (const Case& c : {Case{"none", "zh"}, Case{"overseas", "en"}, Case{"hwedu", "zh"}}) {
    Notice n(true, c.channel);
    n.f.world.Frame();
    n.f.world.Frame();
    EXPECT_EQ(n.Active(), "Next") << c.channel;
    EXPECT_EQ(n.f.world.prefs->GetString("lang"), c.lang) << c.channel;
  }
}

TEST(StartupNotice, AHostChannelShowsTheHostsRegistration) {
  Notice n(true, "vivo");
  n.f.world.Frame();
  EXPECT_TRUE(n.panel->ActiveSelf());
  // The label is the notice's own and the rest is the host's answer, where the desktop shows a
  // fixed holder and no number.
  EXPECT_EQ(n.agency->GetText(), "著作权人：某公司");
  EXPECT_EQ(n.software->GetText(), "登记号：2026SR7");
}

}  // namespace
}  // namespace game
