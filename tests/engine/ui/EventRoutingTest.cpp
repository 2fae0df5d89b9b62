/*
 * Sends touch and mouse input into a small UI scene and checks which widget gets the tap, the
 * click, the drag or the virtual key. The fixture's SetUp only stores a build function, which a
 * test may wrap before it calls Load(); the button pointers are null until that function has run.
 * Input calls go inside Frame(), one step per frame, so a press and its release are seen in
 * different frames. Points are in canvas units from the centre and pass through Screen() on their
 * way in.
 */
#include <gtest/gtest.h>

#include "UiTestScene.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"

namespace wr {
namespace {

using ui_test::UiScene;

// Two 200 x 200 buttons overlapping by half, B drawn after A.
class Routing : public UiScene {
 protected:
  // A spans x from -100 to 100 and B from 0 to 200. So x = 50 is inside both, x = -50 only in A
  // and x = 150 only in B; the tests below pick their points from these ranges.
  void SetUp() override {
    UiScene::SetUp();
    build = [this](GameObject& root) {
      a = ui_build::CreateButton(root, "A", "甲", Vec2(200, 200));
      b = ui_build::CreateButton(root, "B", "乙", Vec2(200, 200));
      b->rectTransform()->SetAnchoredPosition(Vec2(100, 0));
      a->onClick.Add([this] { ++clicksA; });
      b->onClick.Add([this] { ++clicksB; });
    };
  }
  // Began and Ended go into separate frames, so the press is handled before the release arrives.
  void Tap(Vec2 canvasPoint, int64_t finger = 1) {
    Frame([&] { input->OnTouch(finger, TouchPhase::Began, Screen(canvasPoint)); });
    Frame([&] { input->OnTouch(finger, TouchPhase::Ended, Screen(canvasPoint)); });
  }
  Button* a = nullptr;
  Button* b = nullptr;
  int clicksA = 0, clicksB = 0;
};

TEST_F(Routing, TopmostSiblingTakesTheTapAndReorderingChangesIt) {
  Load();
  Tap(Vec2(50, 0));  // inside both
  EXPECT_EQ(clicksA, 0);
  EXPECT_EQ(clicksB, 1);
  Tap(Vec2(-50, 0));  // only A
  EXPECT_EQ(clicksA, 1);

  // A is now drawn last, so the point that clicked B before clicks A: clicksA goes from 1 to 2 and
  // clicksB stays at 1.
  a->gameObject().SetAsLastSibling();
  Tap(Vec2(50, 0));
  EXPECT_EQ(clicksA, 2);
  EXPECT_EQ(clicksB, 1);
  // The caption is not a tap target, so the hit is the button's own image.
  EXPECT_EQ(ui->Raycast(Screen(Vec2(50, 0))), &a->gameObject());
}

// One state of a cover lying over both buttons, and whether a tap still reaches A beneath it.
struct BlockCase {
  const char* name;
  bool coverIsTapTarget;
  float coverAlpha;
  bool groupBlocks;
  bool expectClick;
};

TEST_F(Routing, TapTargetsAboveBlockWhateverTheirAlpha) {
  const BlockCase cases[] = {
      {"transparent tap target blocks", true, 0.0f, true, false},
      {"opaque tap target blocks", true, 1.0f, true, false},
      {"opaque non-target lets through", false, 1.0f, true, true},
      {"group that does not block lets through", true, 1.0f, false, true},
  };
  Image* cover = nullptr;
  CanvasGroup* group = nullptr;
  // The init-capture copies the fixture's build before this assignment replaces it; calling build
  // itself from inside would recurse without end. The cover is created after the buttons, which
  // puts it above them.
  build = [&, inner = build](GameObject& root) {
    inner(root);
    cover = ui_build::CreateImage(root, "Cover", Color::White(), Vec2(600, 600));
    group = cover->gameObject().AddComponent<CanvasGroup>();
  };
  Load();
  for (const BlockCase& c : cases) {
    SCOPED_TRACE(c.name);
    cover->SetRaycastTarget(c.coverIsTapTarget);
    cover->SetColor(Color(1, 1, 1, c.coverAlpha));
    group->SetBlocksRaycasts(c.groupBlocks);
    // The click count runs on through the whole table, so each case is judged by its own increase.
    int before = clicksA;
    // This point is under the 600 x 600 cover and outside B, so A is the only button that could
    // click.
    Tap(Vec2(-50, 0));
    EXPECT_EQ(clicksA - before, c.expectClick ? 1 : 0);
  }
}

TEST_F(Routing, ClickNeedsDownAndUpOnTheSameWidget) {
  Load();
  Frame([&] { input->OnTouch(1, TouchPhase::Began, Screen(Vec2(-80, 0))); });
  // x = 150 is past A's right edge at 100 and inside B, so the finger goes down on one button and
  // lifts over the other. Neither may click.
  Frame([&] { input->OnTouch(1, TouchPhase::Moved, Screen(Vec2(150, 0))); });
  Frame([&] { input->OnTouch(1, TouchPhase::Ended, Screen(Vec2(150, 0))); });
  EXPECT_EQ(clicksA, 0);
  EXPECT_EQ(clicksB, 0);
  // Going back onto A before lifting still clicks A.
  Frame([&] { input->OnTouch(1, TouchPhase::Began, Screen(Vec2(-80, 0))); });
  Frame([&] { input->OnTouch(1, TouchPhase::Moved, Screen(Vec2(150, 0))); });
  Frame([&] { input->OnTouch(1, TouchPhase::Moved, Screen(Vec2(-80, 10))); });
  Frame([&] { input->OnTouch(1, TouchPhase::Ended, Screen(Vec2(-80, 10))); });
  EXPECT_EQ(clicksA, 1);
  // A non-interactable button takes the tap but does not click.
  a->SetInteractable(false);
  Tap(Vec2(-80, 0));
  EXPECT_EQ(clicksA, 1);
  EXPECT_EQ(clicksB, 0);
}

TEST_F(Routing, ButtonHoldsItsVirtualKeyForExactlyTheFramesItIsHeld) {
  Load();
  a->SetVirtualKey("Jump");
  b->SetVirtualKey("Crouch");
  // B now spans x from 300 to 500, so each finger has a button to itself.
  b->rectTransform()->SetAnchoredPosition(Vec2(400, 0));  // apart from A now

  struct Seen {
    bool held, down, up;
  };
  // Reads the input state afresh at each call, so the result belongs to the latest frame.
  auto jump = [&] { return Seen{input->GetButton("Jump"), input->GetButtonDown("Jump"), input->GetButtonUp("Jump")}; };

  Frame();
  EXPECT_FALSE(jump().held);
  Frame([&] { input->OnTouch(1, TouchPhase::Began, Screen(Vec2(-50, 0))); });
  EXPECT_TRUE(jump().held);
  EXPECT_TRUE(jump().down);
  // A second finger presses and releases the other button meanwhile.
  Frame([&] { input->OnTouch(2, TouchPhase::Began, Screen(Vec2(400, 0))); });
  EXPECT_TRUE(jump().held);
  // Down is reported only in the frame of the press, while held goes on.
  EXPECT_FALSE(jump().down);
  EXPECT_TRUE(input->GetButton("Crouch"));
  Frame([&] { input->OnTouch(2, TouchPhase::Ended, Screen(Vec2(400, 0))); });
  EXPECT_FALSE(input->GetButton("Crouch"));
  EXPECT_TRUE(jump().held);
  // Sliding off the button keeps the key: the finger still holds it.
  Frame([&] { input->OnTouch(1, TouchPhase::Moved, Screen(Vec2(-300, 0))); });
  EXPECT_TRUE(jump().held);
  // The finger lifts 200 units left of A's edge: the key still gets its release, but the button
  // gets no click.
  Frame([&] { input->OnTouch(1, TouchPhase::Ended, Screen(Vec2(-300, 0))); });
  EXPECT_FALSE(jump().held);
  EXPECT_TRUE(jump().up);
  // Up lasts a single frame, so an idle frame clears it.
  Frame();
  EXPECT_FALSE(jump().held);
  EXPECT_FALSE(jump().up);
  EXPECT_EQ(clicksA, 0);  // released off the button
}

TEST_F(Routing, DeactivatingAHeldButtonReleasesItsKey) {
  Load();
  a->SetVirtualKey("Fire");
  Frame([&] { input->OnTouch(1, TouchPhase::Began, Screen(Vec2(-50, 0))); });
  // Stops here if the press never registered, since the checks for a released key would then pass
  // without proving anything.
  ASSERT_TRUE(input->GetButton("Fire"));
  // Finger 1 is still down and no touch event is sent before the next frame, so the key can be let
  // go only because the button became inactive.
  a->gameObject().SetActive(false);
  Frame();
  EXPECT_FALSE(input->GetButton("Fire"));
  // The late lift of that finger must neither bring the key back nor count as a click.
  Frame([&] { input->OnTouch(1, TouchPhase::Ended, Screen(Vec2(-50, 0))); });
  EXPECT_FALSE(input->GetButton("Fire"));
  EXPECT_EQ(clicksA, 0);
}

TEST_F(Routing, MouseActsAsATouch) {
  Load();
  Frame([&] {
    // The button call carries no position, so the pointer has to be moved onto A first.
    input->OnMouseMove(Screen(Vec2(-50, 0)), Vec2(0));
    input->OnMouseButton(0, true);
  });
  EXPECT_TRUE(EventSystem::IsPointerOverUi(kMouseFingerId));
  Frame([&] { input->OnMouseButton(0, false); });
  Frame();
  EXPECT_EQ(clicksA, 1);
}

TEST_F(Routing, DragAreaGetsDownDragAndUpPerFinger) {
  DragArea* area = nullptr;
  // The stick spans x from -750 to -450, well clear of A, so the two fingers below land on
  // different widgets.
  build = [&, inner = build](GameObject& root) {
    inner(root);
    Image* img = ui_build::CreateImage(root, "Stick", Color::Clear(), Vec2(300, 300));
    img->rectTransform()->SetAnchoredPosition(Vec2(-600, 0));
    area = img->gameObject().AddComponent<DragArea>();
  };
  Load();
  std::vector<std::string> log;
  area->onPointerDown.Add([&](PointerEventData& e) { log.push_back("down" + std::to_string(e.pointerId)); });
  // Logs the horizontal step as a whole number: from -600 to -570 gives "drag30".
  area->onDrag.Add([&](PointerEventData& e) { log.push_back("drag" + std::to_string(int(e.delta.x))); });
  area->onPointerUp.Add([&](PointerEventData& e) { log.push_back("up" + std::to_string(e.pointerId)); });
  Frame([&] {
    input->OnTouch(7, TouchPhase::Began, Screen(Vec2(-600, 0)));
    input->OnTouch(8, TouchPhase::Began, Screen(Vec2(-50, 0)));  // on button A
  });
  Frame([&] { input->OnTouch(7, TouchPhase::Moved, Screen(Vec2(-570, 0))); });
  Frame([&] { input->OnTouch(8, TouchPhase::Ended, Screen(Vec2(-50, 0))); });
  Frame([&] { input->OnTouch(7, TouchPhase::Ended, Screen(Vec2(-570, 0))); });
  // Finger 8 presses and releases A in the middle of finger 7's drag. It leaves no entry in this
  // log, and its click on A still counts.
  EXPECT_EQ(log, (std::vector<std::string>{"down7", "drag30", "up7"}));
  EXPECT_EQ(clicksA, 1);
}

}  // namespace
}  // namespace wr
