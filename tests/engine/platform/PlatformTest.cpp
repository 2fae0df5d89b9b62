/*
 * Tests platform behaviour that needs no window: the choice of headless mode, the event pump, the
 * safe area, and the quality and resolution settings. A frame runs BeginFrame on the Input and
 * then PumpEvents, which fills PlatformEvents and closes the frame to later input. The safe area
 * is the screen minus insets, which come from a simulated notch, a named device in
 * WR_SIMULATE_NOTCH, or the values a device reports. Environment variables are set through
 * ScopedEnv objects that must live until the platform under test has been created.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/platform/Platform.h"
#include "tests/engine/platform/ScopedEnv.h"

namespace wr {
namespace {

using test::ScopedEnv;

TEST(HeadlessPlatform, NeedsNoDisplayAndReportsItsSize) {
  ScopedEnv noX("DISPLAY", nullptr), noWayland("WAYLAND_DISPLAY", nullptr);
  PlatformConfig config;
  config.mode = PlatformConfig::Headless;
  config.headlessWidth = 1600;
  config.headlessHeight = 900;
  auto platform = CreatePlatform(config);
  ASSERT_NE(platform, nullptr);
  EXPECT_EQ(platform->ActiveMode(), PlatformConfig::Headless);
  EXPECT_EQ(platform->Width(), 1600);
  EXPECT_EQ(platform->Height(), 900);
  EXPECT_EQ(platform->NativeDisplaySize(), (PixelSize{1600, 900}));
  EXPECT_FALSE(platform->HasGlContext());
  EXPECT_FALSE(platform->IsMobile());
  EXPECT_EQ(HeadlessPlatform().Width(), 1920) << "default headless size";

  Input input;
  input.SetCursorCaptured(true);
  PlatformEvents events;
  input.BeginFrame();
  platform->PumpEvents(input, events);
  EXPECT_FALSE(events.quitRequested);
  EXPECT_TRUE(platform->CursorCaptured()) << "the pump applies the input's capture request";
  // The request is held until the next pump reports it. The same events object is passed to three
  // pumps, so the last one must set quitRequested back to false as well as not raise it again.
  platform->RequestQuit();
  input.BeginFrame();
  platform->PumpEvents(input, events);
  EXPECT_TRUE(events.quitRequested);
  input.BeginFrame();
  platform->PumpEvents(input, events);
  EXPECT_FALSE(events.quitRequested) << "a quit request is reported once";

  // The pump closes the frame's event window: later input waits a frame.
  input.SetVirtualKey("Jump", true, 1);
  EXPECT_FALSE(input.GetButton("Jump"));
  input.BeginFrame();
  EXPECT_TRUE(input.GetButtonDown("Jump"));
}

TEST(CreatePlatform, AutoPicksHeadlessWithoutAUsableDisplay) {
  struct Case {
    const char* name;
    // The second case shows that a set DISPLAY is not enough: the server must answer, or the
    // platform falls back to headless as if the variable were missing.
    const char* display;
  } cases[] = {
      {"no DISPLAY", nullptr},
      {"DISPLAY with no server behind it", ":987654"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedEnv display("DISPLAY", c.display), noWayland("WAYLAND_DISPLAY", nullptr);
    ScopedEnv driver("SDL_VIDEODRIVER", nullptr);
    LogCapture log;
    auto platform = CreatePlatform({});
    ASSERT_NE(platform, nullptr);
    EXPECT_EQ(platform->ActiveMode(), PlatformConfig::Headless);
    EXPECT_TRUE(log.Contains("running headless"));
  }
}

TEST(PlatformSafeArea, WholeScreenUnlessANotchIsSimulated) {
  struct Case {
    const char* name;
    int width, height;
    bool notch;
    SafeInsets insets;
    PixelRect expect;
  } cases[] = {
      {"desktop", 1920, 1080, false, kSimulatedNotch, {0, 0, 1920, 1080}},
      {"landscape notch", 1920, 1080, true, kSimulatedNotch, {80, 0, 1800, 1080}},
      {"portrait notch moves to the top", 1080, 1920, true, kSimulatedNotch, {0, 80, 1080, 1800}},
      {"custom insets", 1000, 500, true, {10, 20, 30, 40}, {10, 20, 960, 440}},
      {"insets filling the screen", 100, 50, true, {90, 0, 40, 0}, {90, 0, 0, 50}},
  };
  for (const Case& c : cases) {
    PlatformConfig config;
    config.headlessWidth = c.width;
    config.headlessHeight = c.height;
    HeadlessPlatform platform(config);
    platform.SetSimulatedNotch(c.notch, c.insets);
    EXPECT_EQ(platform.SafeArea(), c.expect) << c.name;
  }
  // The value "1" stands for the plain notch, not a device, and leaves the default 1920x1080
  // screen size as it is.
  ScopedEnv notch("WR_SIMULATE_NOTCH", "1");
  EXPECT_EQ(HeadlessPlatform().SafeArea(), (PixelRect{80, 0, 1800, 1080})) << "from the environment";
}

TEST(PlatformSafeArea, SimulatedDevicesBringTheirScreenAndInsets) {
  struct Case {
    const char* device;
    bool explicitSize;
    PixelSize size;
    // The "notch" device has no right inset, so 2400 - 80 = 2320, while the value "1" also takes
    // 40 off the right. "rounded" takes 90 from both sides: 2340 - 180 = 2160.
    PixelRect safe;
  } cases[] = {
      {"notch", false, {2400, 1080}, {80, 0, 2320, 1080}},
      {"rounded", false, {2340, 1080}, {90, 0, 2160, 1080}},
      {"tablet", false, {2560, 1600}, {0, 0, 2560, 1600}},
      // --size wins over the device's own screen; the insets stay.
      {"notch", true, {1000, 500}, {80, 0, 920, 500}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device);
    ScopedEnv notch("WR_SIMULATE_NOTCH", c.device);
    PlatformConfig config;
    config.mode = PlatformConfig::Headless;
    // Decides whether the 1000x500 below counts. When false, the device's own screen size replaces
    // it.
    config.explicitSize = c.explicitSize;
    config.headlessWidth = 1000;
    config.headlessHeight = 500;
    auto platform = CreatePlatform(config);
    ASSERT_NE(platform->SimulatedDevice(), nullptr);
    EXPECT_EQ((PixelSize{platform->Width(), platform->Height()}), c.size);
    EXPECT_EQ(platform->SafeArea(), c.safe);
  }
  // Starts capturing before the platform is built, since the unknown name is reported during
  // construction.
  LogCapture log;
  ScopedEnv unknown("WR_SIMULATE_NOTCH", "foldable");
  HeadlessPlatform platform;
  EXPECT_EQ(platform.SimulatedDevice(), nullptr);
  EXPECT_EQ(platform.SafeArea(), (PixelRect{0, 0, 1920, 1080})) << "an unknown device simulates nothing";
  EXPECT_TRUE(log.Contains("unknown WR_SIMULATE_NOTCH device 'foldable'"));
}

TEST(PlatformSafeArea, TheDeviceReportedInsetsShapeTheSafeArea) {
  HeadlessPlatform platform;
  platform.SetDeviceInsets({0, 96, 0, 48});  // a portrait-style top cut-out and a home bar
  // The height is 1080 - 96 - 48 = 936. In the next check a left inset of 5000 is cut to the width
  // of 1920, which leaves an empty area at the right edge.
  EXPECT_EQ(platform.SafeArea(), (PixelRect{0, 96, 1920, 936}));
  platform.SetDeviceInsets({5000, 0, 0, 0});
  EXPECT_EQ(platform.SafeArea(), (PixelRect{1920, 0, 0, 1080})) << "clamped to the screen";
}

TEST(PlatformSettings, QualityAndResolutionAreKept) {
  HeadlessPlatform platform;
  EXPECT_EQ(platform.QualityLevel(), 2) << "desktop starts on high";
  platform.SetQualityLevel(0);
  EXPECT_EQ(platform.QualityLevel(), 0);
  {
    LogCapture log;
    // A level past the end is lowered to the highest one with a warning, not ignored.
    platform.SetQualityLevel(7);
    EXPECT_EQ(platform.QualityLevel(), Platform::kQualityLevels - 1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Platform:"));
  }
  platform.SetResolution(2560, 1440, true);
  EXPECT_EQ(platform.CurrentResolution(), (Resolution{2560, 1440, true}));
  // A zero width rejects the whole request: the height and the last flag keep their earlier values
  // too.
  platform.SetResolution(0, 1440, false);  // rejected, keeps the last good one
  EXPECT_EQ(platform.CurrentResolution(), (Resolution{2560, 1440, true}));

  // Declarators in one statement are initialised from left to right, so a is read before b and the
  // clock may not run backwards between them.
  double a = platform.NowSeconds(), b = platform.NowSeconds();
  EXPECT_GE(a, 0.0);
  EXPECT_GE(b, a);
}

}  // namespace
}  // namespace wr
