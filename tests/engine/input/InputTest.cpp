/*
 * Checks how Input turns key, mouse, gamepad, touch and widget events into readings of buttons,
 * axes and touches. The tests feed events straight into an instance and read it back. Button tests
 * are tables of frames played by RunSequences, many axis tests are lists of steps played by
 * RunAxis, and the others are written out call by call. BeginFrame separates the frames: Down, Up
 * and mouse motion last until the next one, while held state carries across it. Each test builds
 * its own Input, so nothing passes from one to another.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/Input.h"

namespace wr {
namespace {

// The engine binds nothing by itself; these tests bind what a game would.
struct TestInput : Input {
  // Crouch has two keys, and Horizontal and Vertical two key pairs each, so that tests can release
  // one source and check that the other still counts. The first key of a pair gives -1 and the
  // second 1.
  TestInput() {
    BindKey(Key::E, "E");
    BindKey(Key::Space, "Jump");
    BindKey(Key::C, "Crouch");
    BindKey(Key::LeftCtrl, "Crouch");
    BindKey(Key::LeftShift, "Sprint");
    BindAxisKeys("Horizontal", Key::A, Key::D);
    BindAxisKeys("Horizontal", Key::LeftArrow, Key::RightArrow);
    BindAxisKeys("Vertical", Key::S, Key::W);
    BindAxisKeys("Vertical", Key::DownArrow, Key::UpArrow);
    BindGamepadAxis(GamepadAxis::LeftX, "Horizontal");
    // The scale of -1 turns the sign round: a stick pushed up reports a negative LeftY, and
    // Vertical must then read positive, as it does for W.
    BindGamepadAxis(GamepadAxis::LeftY, "Vertical", -1.0f);
    BindGamepadAxis(GamepadAxis::RightX, "MX");
    BindGamepadAxis(GamepadAxis::RightY, "MY", -1.0f);
    BindMouseAxes("MX", "MY");
  }
};

// Each frame is a list of tokens "<source><v|^>" applied after BeginFrame,
// and the expected reading after them: 'h' held, 'd' down, 'u' up, '-' none.
// Sources: K = physical key E (bound to virtual "E"),
// 1 and 2 = widgets, O = PressVirtualKeyOnce.
struct Frame {
  // Tokens are applied in order, so {"Kv", "K^"} and {"K^", "Kv"} are different cases. An empty
  // list is a frame without input, where a put-off Up or its clearing shows.
  std::vector<std::string> events;
  // The letters must stand in the order h, d, u, since the comparison is of whole strings.
  std::string expect;
};
struct SequenceCase {
  const char* name;
  std::vector<Frame> frames;
};

void Apply(Input& in, const std::string& token) {
  bool down = token[1] == 'v';
  switch (token[0]) {
    case 'K': in.OnKey(Key::E, down); break;
    // The last argument names the source. It is all that tells the two widgets apart, as both hold
    // the same virtual key.
    case '1': in.SetVirtualKey("E", down, 1); break;
    case '2': in.SetVirtualKey("E", down, 2); break;
    // The direction is not used: the call brings its own release, so the tables have "Ov" but no
    // "O^".
    case 'O': in.PressVirtualKeyOnce("E"); break;
    default: FAIL() << "bad token " << token;
  }
}

std::string Reading(bool held, bool down, bool up) {
  std::string s;
  if (held) s += 'h';
  if (down) s += 'd';
  if (up) s += 'u';
  return s.empty() ? "-" : s;
}

// Drives one table through a source/reader pair; `replace` maps the generic
// source K onto the source under test so one table covers every path.
void RunSequences(const std::vector<SequenceCase>& cases, char replaceK,
                  const std::function<std::string(const Input&)>& read) {
  for (const SequenceCase& c : cases) {
    // A new instance for each case, because some cases end with the key still held.
    TestInput in;
    for (size_t f = 0; f < c.frames.size(); ++f) {
      // BeginFrame has to come before the events. Called after them, it would clear the Down and
      // Up that the reading below looks for.
      in.BeginFrame();
      // The token is copied because the table is const and is played again with other sources.
      for (std::string token : c.frames[f].events) {
        if (token[0] == 'K') token[0] = replaceK;
        Apply(in, token);
      }
      EXPECT_EQ(read(in), c.frames[f].expect) << c.name << ", frame " << f << ", source " << replaceK;
    }
  }
}

// A press is never lost, however short: "Kv", "K^" in one frame still reads "hd", and the Up waits
// for the next frame. If the key was already held when the frame began, "K^", "Kv" reads "hdu" at
// once. Repeated presses without a release give no second Down. Tapping in two frames running
// gives "hdu" in the second, where the first tap's Up meets the new press.
const std::vector<SequenceCase> kSingleSourceCases = {
    {"press, hold, release", {{{"Kv"}, "hd"}, {{}, "h"}, {{}, "h"}, {{"K^"}, "u"}, {{}, "-"}}},
    {"press and release in one frame", {{{"Kv", "K^"}, "hd"}, {{}, "u"}, {{}, "-"}}},
    {"press, release, press in one frame", {{{"Kv", "K^", "Kv"}, "hd"}, {{}, "h"}, {{"K^"}, "u"}}},
    {"repeated press events", {{{"Kv"}, "hd"}, {{"Kv"}, "h"}, {{"Kv", "Kv"}, "h"}, {{"K^"}, "u"}}},
    {"release then press again in one frame", {{{"Kv"}, "hd"}, {{"K^", "Kv"}, "hdu"}, {{}, "h"}}},
    {"stray release", {{{"K^"}, "-"}, {{}, "-"}}},
    {"tap on consecutive frames", {{{"Kv", "K^"}, "hd"}, {{"Kv", "K^"}, "hdu"}, {{}, "u"}, {{}, "-"}}},
};

TEST(InputButtons, PhysicalKeyDownAndUpOncePerPress) {
  RunSequences(kSingleSourceCases, 'K', [](const Input& in) {
    return Reading(in.GetKey(Key::E), in.GetKeyDown(Key::E), in.GetKeyUp(Key::E));
  });
}

// With K the event goes through the binding of the physical key, with 1 it sets the virtual key
// directly. Both must give the same readings.
TEST(InputButtons, VirtualKeyBehavesTheSameFromKeyOrWidget) {
  auto read = [](const Input& in) {
    return Reading(in.GetButton("E"), in.GetButtonDown("E"), in.GetButtonUp("E"));
  };
  RunSequences(kSingleSourceCases, 'K', read);
  RunSequences(kSingleSourceCases, '1', read);
}

// A virtual key is held as long as any source holds it: Down comes with the first press, Up with
// the last release. Holds are kept by source, so "1^", "1^" ends only widget 1's hold and widget 2
// still gives "h". A plain count of presses would have fallen from 2 to 0.
TEST(InputButtons, SeveralSourcesHoldingOneVirtualKey) {
  const std::vector<SequenceCase> cases = {
      {"two widgets overlap",
       {{{"1v"}, "hd"}, {{"2v"}, "h"}, {{"1^"}, "h"}, {{"2^"}, "u"}, {{}, "-"}}},
      {"two widgets press in one frame, release in another",
       {{{"1v", "2v"}, "hd"}, {{"2^", "1^"}, "u"}}},
      {"key and widget overlap", {{{"Kv"}, "hd"}, {{"1v"}, "h"}, {{"K^"}, "h"}, {{"1^"}, "u"}}},
      {"a widget releasing twice does not release another", {{{"1v", "2v"}, "hd"}, {{"1^", "1^"}, "h"}}},
      {"press once", {{{"Ov"}, "hd"}, {{}, "u"}, {{}, "-"}}},
      {"press once while a widget holds", {{{"1v"}, "hd"}, {{"Ov"}, "h"}, {{}, "h"}, {{"1^"}, "u"}}},
      {"press once, then a widget holds on", {{{"Ov", "1v"}, "hd"}, {{}, "h"}, {{"1^"}, "u"}}},
  };
  RunSequences(cases, 'K', [](const Input& in) {
    return Reading(in.GetButton("E"), in.GetButtonDown("E"), in.GetButtonUp("E"));
  });
}

TEST(InputButtons, BindingsAndRebinding) {
  TestInput in;
  in.BeginFrame();
  in.OnKey(Key::Space, true);
  in.OnKey(Key::LeftCtrl, true);
  EXPECT_TRUE(in.GetButtonDown("Jump"));
  EXPECT_TRUE(in.GetButton("Crouch"));
  EXPECT_FALSE(in.GetButton("Sprint"));
  in.OnKey(Key::C, true);  // second key on the same virtual key
  in.OnKey(Key::LeftCtrl, false);
  EXPECT_TRUE(in.GetButton("Crouch"));

  // The new frame is needed: Crouch went down in the last one, and a release in that same frame
  // would leave it reading held until the next.
  in.BeginFrame();
  in.UnbindKey(Key::C);  // removing a binding releases what it held
  EXPECT_FALSE(in.GetButton("Crouch"));
  EXPECT_TRUE(in.GetButtonUp("Crouch"));
  EXPECT_TRUE(in.GetKey(Key::C)) << "the physical key is still down";
  in.BindKey(Key::K, "Jump");
  // K goes down before Space comes up, so Jump is held without a gap and gets no new Down.
  in.OnKey(Key::K, true);
  in.OnKey(Key::Space, false);
  EXPECT_TRUE(in.GetButton("Jump"));
  EXPECT_FALSE(in.GetButtonDown("Jump")) << "K took over while Space was still held";
  EXPECT_EQ(in.BindingsOf(Key::K), std::vector<std::string>{"Jump"});
}

TEST(InputButtons, NothingIsBoundUntilTheGameBindsIt) {
  // A plain Input, since TestInput's constructor would add bindings.
  Input in;
  in.BeginFrame();
  in.OnKey(Key::Q, true);
  in.OnKey(Key::Space, true);
  EXPECT_TRUE(in.GetKey(Key::Q));
  EXPECT_TRUE(in.BindingsOf(Key::Q).empty());
  // Declaring makes the name known, so reading it below is not an error, but it ties no key to it.
  in.DeclareAction("Jump");
  EXPECT_FALSE(in.GetButton("Jump")) << "Space means nothing to the engine";
}

// A misspelt action must be loud: one error the first time it is read, not a
// quiet false every frame.
TEST(InputButtons, UnknownActionIsAnErrorOnceAtFirstUse) {
  TestInput in;
  in.DeclareAction("Q");
  in.SetVirtualKey("Honk", true, 3);  // raised by a widget: known
  LogCapture log;
  in.BeginFrame();
  struct Read {
    const char* what;
    std::function<void()> read;
    bool reported;
  };
  // The order matters: "misspelt again" is silent only because the entry before it has already
  // reported "Jmup". The two use different read methods, so the report is remembered by name, not
  // by method.
  const Read reads[] = {
      {"declared", [&] { in.GetButtonDown("Q"); }, false},
      {"bound", [&] { in.GetButton("Jump"); }, false},
      {"bound axis", [&] { in.GetAxis("Horizontal"); }, false},
      {"raised by a widget", [&] { in.GetButton("Honk"); }, false},
      {"misspelt button", [&] { EXPECT_FALSE(in.GetButtonDown("Jmup")); }, true},
      {"misspelt again", [&] { in.GetButton("Jmup"); }, false},
      {"misspelt axis", [&] { EXPECT_EQ(in.GetAxisRaw("Horizonal"), 0); }, true},
  };
  for (const Read& r : reads) {
    // Clearing before each read makes the count below belong to that read alone.
    log.Clear();
    r.read();
    EXPECT_EQ(log.Count(LogLevel::Error), r.reported ? 1 : 0) << r.what;
  }
  EXPECT_TRUE(in.IsKnownAction("Honk"));
  // Having been read and reported does not make a name known.
  EXPECT_FALSE(in.IsKnownAction("Jmup"));
}

// Input raised after the frame's game code has run must still be seen once.
TEST(InputFrames, LateInputShowsUpInTheNextFrame) {
  TestInput in;
  in.BeginFrame();
  // This closes the window in which events apply to the current frame; later ones wait for the
  // next BeginFrame. Tests that do not call it stay inside the window, so their events show at
  // once.
  in.EndEventPump();
  in.SetVirtualKey("Q", true, 3);  // e.g. a widget during update
  in.PressVirtualKeyOnce("Escape");  // e.g. the playtest driver between frames
  EXPECT_FALSE(in.GetButtonDown("Q"));
  EXPECT_FALSE(in.GetButton("Escape"));

  in.BeginFrame();
  EXPECT_TRUE(in.GetButtonDown("Q"));
  EXPECT_TRUE(in.GetButtonDown("Escape"));
  in.SetVirtualKey("Q", false, 3);  // still inside the pump window: applies now
  in.EndEventPump();
  // Q was pressed and released within this frame, so it still reads held and its Up comes with the
  // next BeginFrame, like any short tap.
  EXPECT_TRUE(in.GetButton("Q"));

  in.BeginFrame();
  EXPECT_TRUE(in.GetButtonUp("Q"));
  EXPECT_TRUE(in.GetButtonUp("Escape"));
  EXPECT_FALSE(in.GetButtonDown("Escape"));
  in.EndEventPump();
  in.BeginFrame();
  EXPECT_FALSE(in.GetButtonUp("Q"));
  EXPECT_FALSE(in.GetButton("Escape"));
}

// One step of an axis scenario: an action, then the expected GetAxis value.
struct AxisStep {
  const char* what;
  // Steps build on each other, since RunAxis plays the whole list on one instance.
  std::function<void(Input&)> act;
  float expect;
};

void RunAxis(const char* axis, const std::vector<AxisStep>& steps) {
  TestInput in;
  in.SetCursorCaptured(true);
  // There is no BeginFrame between steps, so the axis must follow each event at once.
  for (const AxisStep& s : steps) {
    s.act(in);
    EXPECT_FLOAT_EQ(in.GetAxis(axis), s.expect) << axis << ": " << s.what;
  }
}

TEST(InputAxes, KeysGiveTheLatestHeldDirection) {
  // A is pressed after D and wins with -1; releasing it falls back to D. The right arrow then also
  // holds 1, so releasing D changes nothing, and only the last release gives 0.
  RunAxis("Horizontal", {
      {"D", [](Input& in) { in.OnKey(Key::D, true); }, 1},
      {"A as well", [](Input& in) { in.OnKey(Key::A, true); }, -1},
      {"A released", [](Input& in) { in.OnKey(Key::A, false); }, 1},
      {"right arrow as well", [](Input& in) { in.OnKey(Key::RightArrow, true); }, 1},
      {"D released", [](Input& in) { in.OnKey(Key::D, false); }, 1},
      {"arrow released", [](Input& in) { in.OnKey(Key::RightArrow, false); }, 0},
  });
  // The two keys come from different pairs, so the latest key wins across pairs too.
  RunAxis("Vertical", {
      {"W", [](Input& in) { in.OnKey(Key::W, true); }, 1},
      {"down arrow", [](Input& in) { in.OnKey(Key::DownArrow, true); }, -1},
  });
}

TEST(InputAxes, MostRecentActiveSourceWinsAndReleaseFallsBack) {
  // Values are not added: the source that changed last gives the reading. Widget 7 moving to 0.25
  // takes the axis back from key A, and widget 8 then takes it with -0.75. The releases uncover
  // 0.25, then -1, then 0.
  RunAxis("Horizontal", {
      {"joystick widget", [](Input& in) { in.SetVirtualAxis("Horizontal", 0.5f, 7); }, 0.5f},
      {"key pressed later", [](Input& in) { in.OnKey(Key::A, true); }, -1},
      {"widget moves again", [](Input& in) { in.SetVirtualAxis("Horizontal", 0.25f, 7); }, 0.25f},
      {"second widget", [](Input& in) { in.SetVirtualAxis("Horizontal", -0.75f, 8); }, -0.75f},
      {"second widget released", [](Input& in) { in.ReleaseVirtualAxis("Horizontal", 8); }, 0.25f},
      {"first widget released", [](Input& in) { in.ReleaseVirtualAxis("Horizontal", 7); }, -1},
      {"key released", [](Input& in) { in.OnKey(Key::A, false); }, 0},
      {"releasing an unknown source", [](Input& in) { in.ReleaseVirtualAxis("Horizontal", 99); }, 0},
  });
  RunAxis("MX", {
      {"look field", [](Input& in) { in.SetVirtualAxis("MX", 3, 4); }, 3},
      {"destroyed widget releases its holds", [](Input& in) { in.ReleaseSource(4); }, 0},
  });
}

TEST(InputAxes, MouseLookOnlyWhileCapturedAndOnlyInFramesItMoved) {
  TestInput in;
  // A sensitivity other than 1 tells the two readings apart: 6 + 4 = 10 px gives 5 from GetAxis
  // and 10 from GetAxisRaw.
  in.SetMouseSensitivity(0.5f);
  in.BeginFrame();
  in.OnMouseMove({100, 100}, {8, 4});
  EXPECT_EQ(in.GetAxis("MX"), 0) << "not captured: a menu pointer";
  in.SetCursorCaptured(true);
  in.SetVirtualAxis("MX", 0.2f, 5);  // a held look field
  in.BeginFrame();
  in.OnMouseMove({100, 100}, {6, 0});
  in.OnMouseMove({100, 100}, {4, -2});
  // The motion replaces the look field's 0.2 instead of adding to it, which would give 5.2.
  EXPECT_FLOAT_EQ(in.GetAxis("MX"), 5.0f);  // 10 px this frame
  EXPECT_FLOAT_EQ(in.GetAxisRaw("MX"), 10.0f);
  EXPECT_FLOAT_EQ(in.GetAxis("MY"), 1.0f) << "mouse up looks up";
  EXPECT_EQ(in.MouseDelta(), Vec2(10, -2));
  // The mouse sends no event when it stops, so the new frame itself has to end its hold on the
  // axes.
  in.BeginFrame();
  EXPECT_FLOAT_EQ(in.GetAxis("MX"), 0.2f) << "no motion: back to the look field";
  EXPECT_EQ(in.GetAxis("MY"), 0);
}

TEST(InputAxes, StickDeadZoneAndRawValue) {
  TestInput in;
  in.SetGamepadDeadZone(0.2f);
  in.OnGamepadAxis(GamepadAxis::LeftY, -0.1f);
  EXPECT_EQ(in.GetAxis("Vertical"), 0);
  in.OnGamepadAxis(GamepadAxis::LeftY, -0.6f);  // pushed up
  // Past the dead zone the value is rescaled to start from 0 at its edge: (0.6 - 0.2) / (1 - 0.2)
  // = 0.5. The raw reading below skips this.
  EXPECT_FLOAT_EQ(in.GetAxis("Vertical"), 0.5f);
  EXPECT_FLOAT_EQ(in.GetAxisRaw("Vertical"), 0.6f);
  in.OnKey(Key::S, true);
  EXPECT_EQ(in.GetAxis("Vertical"), -1);
  // Moving the stick again makes it the latest source, ahead of S, which is still held.
  in.OnGamepadAxis(GamepadAxis::LeftY, -1.0f);
  EXPECT_EQ(in.GetAxis("Vertical"), 1);
  in.OnGamepadAxis(GamepadAxis::LeftY, 0.05f);  // stick let go: the key still holds
  EXPECT_EQ(in.GetAxis("Vertical"), -1);
}

TEST(InputTouches, LifecycleAndCancelIsALift) {
  struct Case {
    const char* name;
    TouchPhase lift;
    bool liftInFirstFrame;
  } cases[] = {
      {"ended", TouchPhase::Ended, false},
      {"canceled", TouchPhase::Canceled, false},
      {"tap within a frame", TouchPhase::Ended, true},
      {"canceled within a frame", TouchPhase::Canceled, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestInput in;
    in.BeginFrame();
    in.OnTouch(42, TouchPhase::Began, {10, 20});
    // A lift in the frame of the touch's start is put off, so the phase still reads Began here and
    // Ended only after the next BeginFrame.
    if (c.liftInFirstFrame) in.OnTouch(42, c.lift, {10, 20});
    ASSERT_EQ(in.Touches().size(), 1u);
    EXPECT_EQ(in.Touches()[0].phase, TouchPhase::Began);
    EXPECT_FALSE(in.GetMouseButton(0)) << "a real touch is not a mouse click";
    in.BeginFrame();
    if (!c.liftInFirstFrame) {
      EXPECT_EQ(in.Touches()[0].phase, TouchPhase::Stationary);
      in.OnTouch(42, TouchPhase::Moved, {15, 20});
      EXPECT_EQ(in.Touches()[0].phase, TouchPhase::Moved);
      EXPECT_EQ(in.Touches()[0].delta, Vec2(5, 0));
      in.BeginFrame();
      in.OnTouch(42, c.lift, {15, 22});
    }
    // Both paths meet in the frame that shows the lift: the second for a tap, the third for the
    // others. Either way the phase is Ended, and only the canceled flag tells a cancel from a
    // normal lift.
    ASSERT_EQ(in.Touches().size(), 1u);
    EXPECT_EQ(in.Touches()[0].phase, TouchPhase::Ended);
    EXPECT_EQ(in.Touches()[0].canceled, c.lift == TouchPhase::Canceled);
    in.OnTouch(42, TouchPhase::Moved, {30, 30});  // after the lift: ignored
    EXPECT_EQ(in.Touches()[0].phase, TouchPhase::Ended);
    in.BeginFrame();
    EXPECT_TRUE(in.Touches().empty());
  }
}

TEST(InputTouches, MouseActsAsOneTouchWhenAllowed) {
  TestInput in;
  in.BeginFrame();
  in.OnMouseMove({5, 5}, {0, 0});
  in.OnMouseButton(0, true);
  const Touch* t = in.FindTouch(kMouseFingerId);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->phase, TouchPhase::Began);
  EXPECT_EQ(t->position, Vec2(5, 5));
  in.BeginFrame();
  in.OnMouseMove({9, 5}, {4, 0});
  EXPECT_EQ(in.FindTouch(kMouseFingerId)->phase, TouchPhase::Moved);
  EXPECT_EQ(in.FindTouch(kMouseFingerId)->delta, Vec2(4, 0));
  in.OnMouseButton(1, true);  // only the left button is the finger
  EXPECT_EQ(in.Touches().size(), 1u);
  in.SetCursorCaptured(true);  // play resumes mid-drag: the touch is canceled
  EXPECT_EQ(in.FindTouch(kMouseFingerId)->phase, TouchPhase::Ended);
  EXPECT_TRUE(in.FindTouch(kMouseFingerId)->canceled);
  in.BeginFrame();
  // Letting go and pressing again makes a fresh press under capture, which must not start a touch.
  in.OnMouseButton(0, false);
  in.OnMouseButton(0, true);
  EXPECT_TRUE(in.Touches().empty()) << "captured mouse is not a touch";

  // With the emulation off, a click is still read as a mouse button; only the touch is left out.
  Input noTouch;
  noTouch.SetMouseAsTouch(false);
  noTouch.OnMouseButton(0, true);
  EXPECT_TRUE(noTouch.Touches().empty());
  EXPECT_TRUE(noTouch.GetMouseButtonDown(0));
}

TEST(InputFocus, FocusLossReleasesEverythingHeld) {
  TestInput in;
  in.BeginFrame();
  in.OnKey(Key::W, true);
  in.OnKey(Key::Space, true);
  in.SetVirtualKey("Q", true, 1);
  in.SetVirtualAxis("MX", 0.4f, 1);
  in.OnMouseButton(0, true);
  in.OnTouch(3, TouchPhase::Began, {1, 1});
  in.OnGamepadButton(GamepadButton::West, true);
  // The new frame makes the inputs above held from before, so losing focus drops them at once,
  // while G below is a press of this same frame.
  in.BeginFrame();
  in.OnKey(Key::G, true);  // pressed in the same frame as the focus loss
  in.OnFocusLost();

  EXPECT_FALSE(in.GetKey(Key::W));
  EXPECT_TRUE(in.GetKeyUp(Key::W));
  EXPECT_FALSE(in.GetButton("Jump"));
  EXPECT_FALSE(in.GetButton("Q"));
  EXPECT_FALSE(in.GetButton("E"));
  EXPECT_EQ(in.GetAxis("Vertical"), 0);
  EXPECT_EQ(in.GetAxis("MX"), 0);
  EXPECT_FALSE(in.GetMouseButton(0));
  // Two touches are expected here, finger 3 and the one made by the left mouse button, and both
  // must be canceled.
  for (const Touch& t : in.Touches()) {
    EXPECT_EQ(t.phase, TouchPhase::Ended) << t.fingerId;
    EXPECT_TRUE(t.canceled);
  }
  EXPECT_TRUE(in.GetKeyDown(Key::G)) << "the press is still seen once";

  in.BeginFrame();
  // G was pressed and released by the focus loss in one frame, so its Up comes a frame later.
  EXPECT_TRUE(in.GetKeyUp(Key::G));
  EXPECT_FALSE(in.GetKey(Key::G));
  EXPECT_TRUE(in.Touches().empty());
  in.OnKey(Key::W, false);  // the real release arrives after focus returns
  EXPECT_FALSE(in.GetKeyUp(Key::W)) << "no second Up";
  in.OnKey(Key::W, true);
  EXPECT_TRUE(in.GetKeyDown(Key::W)) << "keys work again";
}

}  // namespace
}  // namespace wr
