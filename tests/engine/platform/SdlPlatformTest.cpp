/*
 * Tests the SDL platform and the EGL pbuffer context with real GLES 3 rendering and a real SDL
 * event queue. The rendering tests create a context, clear it and read a pixel back, and they skip
 * where the machine offers no context or display. The event tests push hand-made SDL events, run
 * one frame through the fixture's Frame, and then look at the Input state and the returned
 * PlatformEvents. SDL's event queue is shared by the whole process, so the fixture drains it
 * before a test begins.
 */
#include <GLES3/gl3.h>
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/platform/EglPbufferContext.h"
#include "engine/platform/SdlPlatform.h"
#include "tests/engine/platform/ScopedEnv.h"

namespace wr {
namespace {

using test::ScopedEnv;

// Clears to a colour and reads a pixel back: proof of a working context, not
// just a version string.
void ExpectGles3Renders(int width, int height) {
  // Returns null when no context is current. The ASSERT then leaves this helper but not the test
  // that called it.
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  ASSERT_NE(version, nullptr);
  EXPECT_NE(std::strstr(version, "OpenGL ES 3"), nullptr) << version;
  glViewport(0, 0, width, height);
  glClearColor(1.0f, 0.5f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  unsigned char px[4] = {};
  // Reads the centre pixel. Green 0.5 is 127.5 in eight bits, which a driver may round either way,
  // hence the tolerance of 1. The glGetError check that follows also catches errors from the
  // earlier calls.
  glReadPixels(width / 2, height / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_EQ(px[0], 255);
  EXPECT_NEAR(px[1], 128, 1);
  EXPECT_EQ(px[2], 0);
}

// The size matters beyond this function: the touch test works out its expected pixels from
// 320x200.
PlatformConfig OffscreenConfig() {
  PlatformConfig config;
  config.mode = PlatformConfig::Offscreen;
  config.width = 320;
  config.height = 200;
  return config;
}

TEST(OffscreenPlatform, CreatesAGles3ContextWithoutADisplay) {
  ScopedEnv noX("DISPLAY", nullptr), noWayland("WAYLAND_DISPLAY", nullptr);
  auto platform = CreatePlatform(OffscreenConfig());
  ASSERT_NE(platform, nullptr);
  if (!platform->HasGlContext()) GTEST_SKIP() << "EGL/GLES 3 unavailable on this machine";
  EXPECT_EQ(platform->ActiveMode(), PlatformConfig::Offscreen);
  EXPECT_EQ(platform->Width(), 320);
  EXPECT_EQ(platform->Height(), 200);
  ExpectGles3Renders(320, 200);
  platform->SwapBuffers();
}

TEST(OffscreenPlatform, EglPbufferFallbackRenders) {
  // Create must leave its context current, as drawing follows with no call in between. The egl
  // object has to outlive that drawing.
  auto egl = EglPbufferContext::Create(64, 32);
  if (!egl) GTEST_SKIP() << "EGL pbuffers unavailable on this machine";
  EXPECT_EQ(egl->Width(), 64);
  ExpectGles3Renders(64, 32);
}

// SDL events pushed into the queue come out of PumpEvents as Input calls.
class SdlEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    // The engine binds nothing; bind what a game would for the names below.
    input_.BindKey(Key::E, "E");
    input_.BindKey(Key::Space, "Jump");
    input_.BindAxisKeys("Horizontal", Key::A, Key::D);
    input_.BindAxisKeys("Vertical", Key::S, Key::W);
    input_.BindGamepadAxis(GamepadAxis::LeftX, "Horizontal");
    // SDL reports a stick pushed up as negative, so the -1 scale makes up positive, in line with
    // the W key.
    input_.BindGamepadAxis(GamepadAxis::LeftY, "Vertical", -1.0f);
    platform_ = SdlPlatform::Create(OffscreenConfig(), PlatformConfig::Offscreen);
    ASSERT_NE(platform_, nullptr);
    Frame();  // drain whatever the window announced on creation
  }
  // Runs one frame. BeginFrame comes before PumpEvents so that a press shows as new in the frame
  // whose pump reads it. The events start out fresh, so a flag that is set belongs to this frame.
  PlatformEvents Frame() {
    PlatformEvents events;
    input_.BeginFrame();
    platform_->PumpEvents(input_, events);
    return events;
  }
  // Sets the scancode but no key symbol, so the pump has to identify keys by their position on the
  // keyboard. SDL copies the event into its queue, so the local may go out of scope.
  static void PushKey(SDL_Scancode sc, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat;
    e.key.keysym.scancode = sc;
    SDL_PushEvent(&e);
  }
  static void PushWindow(SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = id;
    SDL_PushEvent(&e);
  }
  std::unique_ptr<SdlPlatform> platform_;
  Input input_;
};

TEST_F(SdlEvents, KeysReachInputOncePerPress) {
  PushKey(SDL_SCANCODE_E, true);
  PushKey(SDL_SCANCODE_SPACE, true);
  Frame();
  EXPECT_TRUE(input_.GetKeyDown(Key::E));
  EXPECT_TRUE(input_.GetButtonDown("E"));
  EXPECT_TRUE(input_.GetButtonDown("Jump"));

  PushKey(SDL_SCANCODE_E, true, true);  // auto-repeat is not a new press
  // A second press without the repeat flag. The key is already held, so this is no new press
  // either.
  PushKey(SDL_SCANCODE_E, true, false);
  Frame();
  EXPECT_TRUE(input_.GetKey(Key::E));
  EXPECT_FALSE(input_.GetKeyDown(Key::E));

  PushKey(SDL_SCANCODE_E, false);
  PushKey(SDL_SCANCODE_W, true);
  Frame();
  EXPECT_TRUE(input_.GetKeyUp(Key::E));
  // W is the second key bound to the axis, which makes it the positive one. The axis reaches its
  // full value in the same frame, with no ramp.
  EXPECT_FLOAT_EQ(input_.GetAxis("Vertical"), 1);
}

TEST_F(SdlEvents, FocusLossPausesAndReleasesKeys) {
  PushKey(SDL_SCANCODE_D, true);
  Frame();
  ASSERT_TRUE(input_.GetKey(Key::D));

  // No key-up for D is ever pushed. Losing focus must release it, because the real key-up may go
  // to another window and leave the player walking.
  PushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
  PlatformEvents events = Frame();
  EXPECT_TRUE(events.paused);
  EXPECT_TRUE(platform_->Paused());
  EXPECT_FALSE(input_.GetKey(Key::D));
  EXPECT_EQ(input_.GetAxis("Horizontal"), 0);

  // The platform is already paused, so minimising starts no new pause. With both events in one
  // frame, what gets reported is the change to running.
  PushWindow(SDL_WINDOWEVENT_MINIMIZED);
  PushWindow(SDL_WINDOWEVENT_FOCUS_GAINED);
  events = Frame();
  EXPECT_TRUE(events.resumed);
  EXPECT_FALSE(events.paused);

  SDL_Event bg{};
  bg.type = SDL_APP_WILLENTERBACKGROUND;
  SDL_PushEvent(&bg);
  EXPECT_TRUE(Frame().paused);
  bg.type = SDL_APP_DIDENTERFOREGROUND;
  SDL_PushEvent(&bg);
  EXPECT_TRUE(Frame().resumed);
  EXPECT_FALSE(Frame().resumed) << "transitions are reported once";
}

TEST_F(SdlEvents, TouchesInPixelsAndNoMouseFromTouch) {
  SDL_Event e{};
  e.type = SDL_FINGERDOWN;
  e.tfinger.fingerId = 7;
  e.tfinger.x = 0.25f;
  e.tfinger.y = 0.5f;
  SDL_PushEvent(&e);
  // Must be dropped on account of its SDL_TOUCH_MOUSEID mark. A mouse press also appears in
  // Touches, so letting it through would turn one finger into two touches and a left click.
  SDL_Event synthetic{};  // what SDL would derive from the finger
  synthetic.type = SDL_MOUSEBUTTONDOWN;
  synthetic.button.which = SDL_TOUCH_MOUSEID;
  synthetic.button.button = SDL_BUTTON_LEFT;
  SDL_PushEvent(&synthetic);
  Frame();
  ASSERT_EQ(input_.Touches().size(), 1u);
  EXPECT_EQ(input_.Touches()[0].fingerId, 7);
  // SDL gives finger positions as fractions of the window: 0.25 * 320 = 80 and 0.5 * 200 = 100.
  EXPECT_EQ(input_.Touches()[0].position, Vec2(80, 100));
  EXPECT_FALSE(input_.GetMouseButton(0));

  // The position has to come from the click itself, since no motion event has set one. The press
  // also shows up as a touch under kMouseFingerId.
  SDL_Event click{};  // a real click, with no motion before it
  click.type = SDL_MOUSEBUTTONDOWN;
  click.button.button = SDL_BUTTON_LEFT;
  click.button.x = 30;
  click.button.y = 40;
  SDL_PushEvent(&click);
  Frame();
  EXPECT_TRUE(input_.GetMouseButtonDown(0));
  const Touch* mouse = input_.FindTouch(kMouseFingerId);
  ASSERT_NE(mouse, nullptr);
  EXPECT_EQ(mouse->position, Vec2(30, 40));
}

TEST_F(SdlEvents, QuitIsReported) {
  SDL_Event e{};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
  EXPECT_TRUE(Frame().quitRequested);
  EXPECT_FALSE(Frame().quitRequested);
}

}  // namespace
}  // namespace wr

namespace wr {
namespace {

// Runs under a display server (e.g. xvfb-run); skipped without one.
TEST(WindowPlatform, AutoOpensAGles3WindowWhenADisplayAnswers) {
  if (!DisplayEnvironmentPresent()) GTEST_SKIP() << "no DISPLAY or WAYLAND_DISPLAY";
  PlatformConfig config;
  config.width = 400;
  config.height = 300;
  auto platform = CreatePlatform(config);
  // The variable may be set while no server answers. CreatePlatform then falls back to headless,
  // which has no GL context to test.
  if (platform->ActiveMode() == PlatformConfig::Headless) GTEST_SKIP() << "the display did not answer";
  EXPECT_EQ(platform->ActiveMode(), PlatformConfig::Window);
  ASSERT_TRUE(platform->HasGlContext());
  EXPECT_GT(platform->NativeDisplaySize().width, 0);
  ExpectGles3Renders(platform->Width(), platform->Height());
  platform->SetResolution(640, 480, false);
  EXPECT_EQ(platform->CurrentResolution(), (Resolution{640, 480, false}));
  Input input;
  PlatformEvents events;
  input.BeginFrame();
  platform->PumpEvents(input, events);
  platform->SwapBuffers();
}

}  // namespace
}  // namespace wr
