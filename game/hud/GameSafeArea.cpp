/*
 * Keeps chosen HUD elements inside the usable part of the screen and clear of a reserved box at
 * the top right. Register and Install attach the component to the main canvas of the known scenes,
 * and Awake records each target with its authored position. LateUpdate compares the screen and
 * button state with the last pass and calls Layout only on a change. Layout restores the authored
 * positions and then fits the bottom, driving, corner and menu groups in turn, measuring in screen
 * pixels with y upwards and moving in the parent's local units.
 */
#include "game/hud/GameSafeArea.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"
#include "game/core/SceneNames.h"

namespace game {

namespace {
// Only the address matters; it is the key of the scene-loaded subscription.
constexpr int kRegisterKey = 0;

// The list decides the treatment: Bottom is fitted sideways and raised, Corner moves as a group,
// MenuEdge is fitted on both axes, and Fixed gets one constant raise and no fitting.
enum class List { Bottom, Corner, MenuEdge, Fixed };
// path names the element that is moved and boundsPath the one that is measured, both looked up
// from the canvas object.
struct TargetSpec {
  const char* scene;
  List list;
  const char* path;
  const char* boundsPath;  // nullptr: the path itself
  bool preserveBottomOffset;
};

// The game's scenes and the elements kept inside the content area. The order
// is the order of the active mask's bits.
constexpr TargetSpec kTargets[] = {
    {scenes::kStartupNotice, List::Bottom, "Health/Age", nullptr, false},
    {scenes::kLoader, List::Bottom, "BarThinGreen", nullptr, false},
    // The lifetime odometer with its backing; the menu has one button column
    // (no play-mode chooser, no achievements button).
    {scenes::kMenu, List::Bottom, "TripBacking", nullptr, false},
    {scenes::kMenu, List::MenuEdge, "StartGame/Image", nullptr, false},
    {scenes::kPlay, List::Bottom, "CarController/ArrowsHorizontal", nullptr, false},
    {scenes::kPlay, List::Bottom, "CarController/ArrowsVertical", nullptr, false},
    {scenes::kPlay, List::Bottom, "CarController/StartEngine", nullptr, false},
    {scenes::kPlay, List::Bottom, "CarController/Exit", nullptr, false},
    {scenes::kPlay, List::Bottom, "PlayerPanel/InteractsButtons", nullptr, true},
    {scenes::kPlay, List::Bottom, "PlayerPanel/JumpButton", nullptr, false},
    {scenes::kPlay, List::Bottom, "PlayerPanel/SitButton", nullptr, false},
    {scenes::kPlay, List::Bottom, "Dead/Continue", nullptr, false},
    {scenes::kPlay, List::Bottom, "Dead/Menu", nullptr, false},
    // The health, water and odometer readouts at the top left: kept clear of a notch.
    {scenes::kPlay, List::Bottom, "Vitals", nullptr, false},
    // The movement stick (our scene has the one stick with its sprint ring).
    {scenes::kPlay, List::Fixed, "PlayerPanel/Joystick", nullptr, false},
    {scenes::kPlay, List::Corner, "Pause", nullptr, false},
    {scenes::kPlay, List::Corner, "CarController/Camera", nullptr, false},
    // (The random-drop button sits with the advert buttons at the top, not in the corner.)
};

struct InteractionSlot {
  const char* name;
  float x;
};
// Offsets along x from the centre of the button group, in steps of 225 local units. GetItem and
// DropItemButton share one place.
constexpr InteractionSlot kInteractionSlots[] = {
    {"GetItem", 225}, {"DropItemButton", 225}, {"Interact", 0}, {"Eat", -225}, {"QuickEnterCar", -450}};

bool Active(const wr::Handle<wr::RectTransform>& r) {
  const wr::RectTransform* rect = r.Get();
  return rect && rect->gameObject().ActiveInHierarchy();
}

// The arithmetic is unsigned so that overflow wraps; signed overflow would be undefined. State 17
// with value 1 gives 17 * 31 + 1 = 528, and the order of the values affects the result.
int32_t Mix(int32_t state, uint32_t value) {
  return static_cast<int32_t>(static_cast<uint32_t>(state) * 31u + value);
}

// Shortens an address to a 32-bit value for mixing. It serves change detection only and cannot be
// turned back into a pointer.
uint32_t Identity(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p) >> 3); }

// The tolerance grows with the values, about 0.000002 for numbers near 2. The tiny floor lets two
// zeros compare equal, since the strict comparison would fail against a tolerance of zero.
bool NearlyEqual(float a, float b) {
  float scale = std::max(std::fabs(a), std::fabs(b));
  return std::fabs(a - b) < std::max(1e-6f * scale, 8 * std::numeric_limits<float>::min());
}
}  // namespace

// Takes the union of both boxes. Starting from an inverted box, with the minimums at the largest
// float and the maximums at the lowest, the first call simply yields the other box.
void ScreenBox::Grow(const ScreenBox& o) {
  xMin = std::min(xMin, o.xMin);
  yMin = std::min(yMin, o.yMin);
  xMax = std::max(xMax, o.xMax);
  yMax = std::max(yMax, o.yMax);
}

void GameSafeArea::Register() {
  wr::Engine* engine = wr::Engine::CurrentOrNull();
  if (!engine) return;
  engine->Scenes().sceneLoaded.AddUnique(&kRegisterKey, [](wr::Scene& scene, wr::LoadSceneMode) { Install(scene); });
  // The active scene may have loaded before the subscription existed, so it is handled directly.
  if (wr::Scene* active = engine->Scenes().ActiveScene()) Install(*active);
}

void GameSafeArea::Install(wr::Scene& scene) {
  const std::string& name = scene.Name();
  if (name != scenes::kStartupNotice && name != scenes::kLoader && name != scenes::kMenu && name != scenes::kPlay) return;
  for (const auto& root : scene.Roots())
    for (wr::Canvas* c : root->GetComponentsInChildren<wr::Canvas>(true)) {
      // Only a root overlay canvas with this exact name is taken; nested canvases and others are
      // left alone.
      if (c->gameObject().Name() != "Canvas" || !c->IsRootCanvas()) continue;
      if (c->RenderMode() != wr::CanvasRenderMode::ScreenSpaceOverlay) continue;
      // Makes a repeated Install harmless: a canvas that already has the component does not get a
      // second one.
      if (c->GetComponent<GameSafeArea>()) continue;
      c->gameObject().AddComponent<GameSafeArea>();
    }
}

void GameSafeArea::Awake() {
  canvas = GetComponent<wr::Canvas>();
  wr::Scene* scene = gameObject().GetScene();
  // This comes before ApplyFixedPositions because it fills fixedTargets and records the authored
  // positions that later moves start from.
  RegisterTargets(scene ? scene->Name() : std::string());
  ApplyFixedPositions();
}

void GameSafeArea::RegisterTargets(const std::string& sceneName) {
  for (const TargetSpec& spec : kTargets) {
    if (sceneName != spec.scene) continue;
    std::vector<Target>* list = spec.list == List::Bottom   ? &bottomTargets
                                : spec.list == List::Corner ? &cornerTargets
                                : spec.list == List::MenuEdge ? &menuEdgeTargets
                                                              : &fixedTargets;
    AddTarget(*list, spec.path, spec.boundsPath ? spec.boundsPath : spec.path, spec.preserveBottomOffset);
  }
}

void GameSafeArea::AddTarget(std::vector<Target>& list, const std::string& path, const std::string& boundsPath,
                             bool preserve) {
  wr::GameObject* rectObject = gameObject().Find(path);
  wr::GameObject* boundsObject = gameObject().Find(boundsPath);
  wr::RectTransform* rect = rectObject ? rectObject->GetComponent<wr::RectTransform>() : nullptr;
  wr::RectTransform* bounds = boundsObject ? boundsObject->GetComponent<wr::RectTransform>() : nullptr;
  // An element that is not found is logged and left out, so the lists may be shorter than the
  // table and the rest of the layout still works.
  if (!rect || !bounds) {
    wr::Scene* scene = gameObject().GetScene();
    wr::Log::Warning("Game safe area: missing UI path " + path + " in " + (scene ? scene->Name() : std::string()));
    return;
  }
  // The position is captured before this component has moved the element; taken later, it would
  // already contain a shift and RestorePositions could not undo it.
  list.push_back(Target{rect, bounds, rect->AnchoredPosition(), preserve});
}

// No real screen has a width of -1, so the next LateUpdate with a usable screen and canvas sees a
// change and lays out again.
void GameSafeArea::OnEnable() { lastWidth = -1; }

void GameSafeArea::OnDisable() { RestorePositions(); }

// Puts the targets back to their recorded positions. Layout uses it so that shifts do not pile up
// from pass to pass, and OnDisable uses it to leave the HUD as authored.
void GameSafeArea::RestorePositions() {
  for (auto* list : {&bottomTargets, &cornerTargets, &menuEdgeTargets, &fixedTargets})
    for (const Target& t : *list)
      if (wr::RectTransform* r = t.Rect.Get()) r->SetAnchoredPosition(t.OriginalPosition);
}

void GameSafeArea::ApplyFixedPositions() {
  for (const Target& t : fixedTargets) MoveByPixels(t, 0, LeftJoystickRaisePixels);
}

void GameSafeArea::ForceLayout() const {
  if (wr::UiSystem* ui = wr::UiSystem::Find()) ui->ForceLayoutNow();
}

// Turns a pixel offset, with dy upwards, into the parent's local units. It converts the screen
// centre and a point offset from it and subtracts the two, so the parent's origin cancels out and
// its scale is taken into account: under a scale of 2, 10 pixels become 5 units. On failure it
// returns false and leaves delta as it was.
bool GameSafeArea::PixelsToLocal(const wr::RectTransform& rect, float dx, float dy, wr::Vec2& delta) const {
  wr::RectTransform* parent = rect.ParentRect();
  if (!parent) return false;
  const wr::Screen& screen = wr::Screen::Get();
  float w = static_cast<float>(screen.width), h = static_cast<float>(screen.height);
  const wr::UiCamera* camera = canvas ? canvas->WorldCamera() : nullptr;
  // Screen points for the conversion are top-left based.
  wr::Vec2 a, b;
  if (!wr::rect_utility::ScreenPointToLocalPointInRectangle(*parent, wr::Vec2(w / 2, h / 2), camera, a)) return false;
  // dy is subtracted because these points count y from the top.
  if (!wr::rect_utility::ScreenPointToLocalPointInRectangle(*parent, wr::Vec2(w / 2 + dx, h / 2 - dy), camera, b))
    return false;
  delta = b - a;
  return true;
}

// Places the target relative to its authored position, so repeating the call gives the same place
// and earlier shifts are dropped. Use ShiftByPixels to add to a shift already made.
void GameSafeArea::MoveByPixels(const Target& t, float dx, float dy) {
  wr::RectTransform* r = t.Rect.Get();
  wr::Vec2 delta;
  if (r && PixelsToLocal(*r, dx, dy, delta)) r->SetAnchoredPosition(t.OriginalPosition + delta);
}

// Adds to the current position, which keeps what earlier steps of the same Layout did; calling it
// twice moves the target twice.
void GameSafeArea::ShiftByPixels(const Target& t, float dx, float dy) {
  wr::RectTransform* r = t.Rect.Get();
  wr::Vec2 delta;
  if (r && PixelsToLocal(*r, dx, dy, delta)) r->SetAnchoredPosition(r->AnchoredPosition() + delta);
}

// Returns the box around the four corners in pixels counted from the bottom left. All four are
// needed because a rotated element's extremes can lie at any of them.
ScreenBox GameSafeArea::GetScreenBounds(const wr::RectTransform& rect) const {
  ScreenBox box{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
  const wr::UiCamera* camera = canvas ? canvas->WorldCamera() : nullptr;
  float h = static_cast<float>(wr::Screen::Get().height);
  for (const wr::Vec3& corner : rect.WorldCorners()) {
    float x = corner.x, y = corner.y;
    // Without a camera the corners are used directly as pixels. With one, the projected y counts
    // from the top and is flipped: 100 on a screen 1080 high becomes 980.
    if (camera) {
      wr::Vec3 p = wr::rect_utility::WorldToScreenPoint(camera, corner, h);
      x = p.x;
      y = h - p.y;
    }
    box.xMin = std::min(box.xMin, x);
    box.yMin = std::min(box.yMin, y);
    box.xMax = std::max(box.xMax, x);
    box.yMax = std::max(box.yMax, y);
  }
  return box;
}

// The caller must have checked that Rect and Bounds are alive. The direct children are added,
// active or not, because their fixed slots can lie outside the group's own rectangle.
ScreenBox GameSafeArea::GetInteractionBounds(const Target& t) const {
  ScreenBox box = GetScreenBounds(*t.Bounds.Get());
  for (const auto& child : t.Rect->gameObject().Children())
    if (auto* r = child->GetComponent<wr::RectTransform>()) box.Grow(GetScreenBounds(*r));
  return box;
}

// The buttons below the element are added so that one reaching beyond its rectangle is kept on
// screen too. Bounds must be alive.
ScreenBox GameSafeArea::GetMenuBounds(const Target& t) const {
  ScreenBox box = GetScreenBounds(*t.Bounds.Get());
  for (wr::Button* b : t.Bounds->gameObject().GetComponentsInChildren<wr::Button>(false))
    if (auto* r = b->GetComponent<wr::RectTransform>()) box.Grow(GetScreenBounds(*r));
  return box;
}

// Returns the shift that brings the span from a, of width w, into the span from c, of width W.
// With c 100 and W 1000, a span of 200 at 50 moves by 50 and one at 1000 by -100. A span of 1200
// cannot fit and is centred instead: at 50 it moves by -50, so both middles lie at 600.
float GameSafeArea::FitAxis(float a, float w, float c, float W) {
  if (w > W) return c + W / 2 - (a + w / 2);
  if (a < c) return c - a;
  if (a + w > c + W) return (c + W) - (a + w);
  return 0;
}

// The safe rectangle comes as x, y, width and height from the bottom left. On each side the
// stricter of the safe edge and a reserve, a share of the shorter screen side, wins. With w 2400,
// safe.x 90 and safe.z 2220, the right edge is the smaller of 2310 and 2400 minus the reserve.
ScreenBox GameSafeArea::ComputeContentArea(float w, float h, wr::Vec4 safe) {
  float s = std::min(w, h);
  float x0 = safe.x, y0 = safe.y, x1 = safe.x + safe.z, y1 = safe.y + safe.w;
  float left = std::max(std::clamp(x0, 0.0f, w), LeftReserve * s);
  float bottom = std::max(std::clamp(y0, 0.0f, h), BottomReserve * s);
  float right = std::min(std::clamp(x1, std::clamp(x0, 0.0f, w), w), w - RightReserve * s);
  float top = std::min(std::clamp(y1, std::clamp(y0, 0.0f, h), h), h - TopReserve * s);
  // If the reserves meet or cross, the area shrinks to zero size rather than turning negative.
  return ScreenBox{left, bottom, std::max(right, left), std::max(top, bottom)};
}

// The box at the top right that the corner controls must leave free. Its size and inset are shares
// of the shorter screen side, so it keeps its proportions in portrait and landscape.
ScreenBox GameSafeArea::ReservedArea(float w, float h) {
  float s = std::min(w, h);
  return ScreenBox{w - CornerInset * s - CornerWidth * s, h - CornerInset * s - CornerHeight * s, w - CornerInset * s,
                   h - CornerInset * s};
}

void GameSafeArea::FixInteractionButtonPositions() {
  for (const Target& t : bottomTargets) {
    wr::RectTransform* r = t.Rect.Get();
    if (!r || r->gameObject().Name() != "InteractsButtons") continue;
    // An enabled layout group would place the children itself and overwrite the slots set below.
    if (auto* group = r->GetComponent<wr::LayoutGroup>(); group && group->Enabled()) group->SetEnabled(false);
    for (const auto& child : r->gameObject().Children()) {
      auto* cr = child->GetComponent<wr::RectTransform>();
      if (!cr) continue;
      for (const InteractionSlot& slot : kInteractionSlots) {
        if (child->Name() != slot.name) continue;
        // With both anchors in the middle, the slot's x counts from the group's centre. The
        // comparisons avoid writing unchanged values, as this runs every frame.
        if (cr->AnchorMin() != wr::Vec2(0.5f) || cr->AnchorMax() != wr::Vec2(0.5f)) cr->SetAnchors(wr::Vec2(0.5f), wr::Vec2(0.5f));
        if (cr->AnchoredPosition() != wr::Vec2(slot.x, 0)) cr->SetAnchoredPosition(wr::Vec2(slot.x, 0));
      }
    }
  }
}

// Bottom targets take the first bits, then the corner ones, then the menu ones; inactive targets
// use up a bit too, so positions stay stable. If only the third bottom target is active, the mask
// is 4. Fixed targets are not included.
int32_t GameSafeArea::ActiveMask() const {
  uint32_t mask = 0;
  int bit = 0;
  for (const Target& t : bottomTargets) {
    // Masking the shift to 0..31 keeps it defined; beyond 32 targets, bits would be shared.
    if (Active(t.Rect) && Active(t.Bounds)) mask |= 1u << (bit & 31);
    ++bit;
  }
  for (const auto* list : {&cornerTargets, &menuEdgeTargets})
    for (const Target& t : *list) {
      if (Active(t.Rect)) mask |= 1u << (bit & 31);
      ++bit;
    }
  return static_cast<int32_t>(mask);
}

// Folds each menu button's identity and visibility into one number, so that adding, removing or
// toggling a button shows up as a change, which the mask of whole targets would miss.
int32_t GameSafeArea::GetMenuButtonState() const {
  int32_t state = 17;
  for (const Target& t : menuEdgeTargets) {
    const wr::RectTransform* b = t.Bounds.Get();
    if (!b) continue;
    for (wr::Button* button : b->gameObject().GetComponentsInChildren<wr::Button>(true)) {
      state = Mix(state, Identity(button));
      state = Mix(state, button->gameObject().ActiveInHierarchy() ? 1 : 0);
    }
  }
  return state;
}

int32_t GameSafeArea::GetInteractionButtonState() const {
  int32_t state = 17;
  for (const Target& t : bottomTargets) {
    const wr::RectTransform* r = t.Rect.Get();
    if (!r || r->gameObject().Name() != "InteractsButtons") continue;
    state = Mix(state, static_cast<uint32_t>(r->gameObject().ChildCount()));
    for (const auto& child : r->gameObject().Children()) {
      state = Mix(state, Identity(child.get()));
      // The child's own flag is enough here, since the visibility of the group as a whole is
      // already part of ActiveMask.
      state = Mix(state, child->ActiveSelf() ? 1 : 0);
    }
  }
  return state;
}

void GameSafeArea::LateUpdate() {
  // Runs before the change check, so the buttons return to their slots even in frames that need no
  // new layout.
  FixInteractionButtonPositions();
  const wr::Screen& screen = wr::Screen::Get();
  if (screen.width <= 0 || screen.height <= 0 || !canvas) return;
  // Comes before the scale factor is read, because that factor depends on the match value.
  MatchScreenShape(screen.width, screen.height);
  int orientation = screen.width >= screen.height ? 1 : 0;
  float scale = canvas->ScaleFactor();
  // Plain value comparisons come first and the walks over targets and buttons last, so a changed
  // screen skips the walks.
  if (screen.width == lastWidth && screen.height == lastHeight && screen.safeArea == lastSafeArea &&
      orientation == lastOrientation && NearlyEqual(scale, lastScaleFactor) && ActiveMask() == lastActiveMask &&
      GetMenuButtonState() == lastMenuButtonState && GetInteractionButtonState() == lastInteractionButtonState)
    return;
  Layout();
}

void GameSafeArea::MatchScreenShape(int width, int height) {
  // The HUD was drawn for 1920 x 1080: a wider phone keeps its 1080 units of
  // height and gains width, a squarer tablet keeps its 1920 units of width
  // and gains height, so nothing designed side by side is pushed together.
  float match = static_cast<float>(width) * 9 >= static_cast<float>(height) * 16 ? 1.0f : 0.0f;
  if (canvas->ScaleMode() == wr::CanvasScaleMode::ScaleWithScreenSize && canvas->MatchWidthOrHeight() != match)
    canvas->SetMatchWidthOrHeight(match);
}

void GameSafeArea::Layout() {
  const wr::Screen& screen = wr::Screen::Get();
  if (screen.width <= 0 || screen.height <= 0 || !canvas) return;
  float w = static_cast<float>(screen.width), h = static_cast<float>(screen.height);
  float s = std::min(w, h);
  MatchScreenShape(screen.width, screen.height);
  // From here on the compared state is recorded, so that the next LateUpdate finds nothing changed
  // and leaves the layout alone.
  lastWidth = screen.width;
  lastHeight = screen.height;
  lastSafeArea = screen.safeArea;
  lastOrientation = screen.width >= screen.height ? 1 : 0;
  lastScaleFactor = canvas->ScaleFactor();
  lastActiveMask = ActiveMask();
  lastMenuButtonState = GetMenuButtonState();
  lastInteractionButtonState = GetInteractionButtonState();

  // Every pass starts from the authored positions. The layout is then forced because the bounds
  // below are read from world corners, which have to reflect the restored positions.
  RestorePositions();
  ApplyFixedPositions();
  ForceLayout();
  content_ = ComputeContentArea(w, h, screen.safeArea);

  for (const Target& t : bottomTargets) {
    // Hidden elements stay at their authored place; when one appears, the mask changes and a new
    // pass fits it.
    if (!Active(t.Rect) || !Active(t.Bounds)) continue;
    ScreenBox b = t.Rect->gameObject().Name() == "InteractsButtons" ? GetInteractionBounds(t) : GetScreenBounds(*t.Bounds);
    float dx = FitAxis(b.xMin, b.Width(), content_.xMin, content_.Width());
    // Only ever raised; a flagged element keeps its authored height above the content bottom.
    float dy = std::max(content_.yMin - b.yMin, t.PreserveBottomOffset ? content_.yMin : 0.0f);
    // With the content bottom at 40, an element at 10 is raised by 30 and one at 100 stays, while
    // a flagged one at 100 goes up by the full 40.
    if (dx != 0 || dy > 0) MoveByPixels(t, dx, dy);
  }
  // The next two steps measure the elements again, so each needs the moves before it applied
  // first.
  ForceLayout();
  SeparateDrivingControls(s);
  ForceLayout();
  ApplyCorner(w, h, s);
  ApplyMenu();
}

// Raises StartEngine and Exit above ArrowsVertical where they would cover it. It runs after the
// bottom pass and adds to its result, since fitting to the content area can push these controls
// together.
void GameSafeArea::SeparateDrivingControls(float s) {
  const Target* arrows = nullptr;
  for (const Target& t : bottomTargets)
    if (t.Rect && t.Rect->gameObject().Name() == "ArrowsVertical") arrows = &t;
  if (!arrows || !Active(arrows->Rect)) return;
  ScreenBox a = GetScreenBounds(*arrows->Rect);
  for (const Target& t : bottomTargets) {
    if (!Active(t.Rect)) continue;
    const std::string& name = t.Rect->gameObject().Name();
    if (name != "StartEngine" && name != "Exit") continue;
    ScreenBox b = GetScreenBounds(*t.Rect);
    // Controls that are apart sideways need no raise; edges that just touch count as overlapping.
    if (b.xMax < a.xMin || b.xMin > a.xMax) continue;
    // Leaves the gap between the top of the arrows and the bottom of the button. With the arrows'
    // top at 300 and the button at 250, the raise is 50 plus the gap; a button already high enough
    // gives zero or less and stays.
    float raise = DrivingControlGap * s + (a.yMax - b.yMin);
    if (raise > 0) ShiftByPixels(t, 0, raise);
  }
}

void GameSafeArea::ApplyCorner(float w, float h, float s) {
  // The largest overshoot past the right and top content edges. Starting from zero means the group
  // only moves left and down, never outwards.
  float f = 0, d = 0;
  for (const Target& t : cornerTargets) {
    if (!Active(t.Rect)) continue;
    ScreenBox b = GetScreenBounds(*t.Rect);
    f = std::max(f, b.xMax - content_.xMax);
    d = std::max(d, b.yMax - content_.yMax);
  }
  auto shiftAll = [&](auto&& pick, float dx, float dy) {
    for (const Target& t : cornerTargets)
      if (Active(t.Rect) && pick(t)) ShiftByPixels(t, dx, dy);
  };
  if (f != 0 || d != 0) {
    // All active corner controls move by the same amount, which keeps their spacing: overshoots of
    // 20 and 35 to the right move both by 35.
    shiftAll([](const Target&) { return true; }, -f, -d);
    ForceLayout();
  }
  ScreenBox area = ReservedArea(w, h);
  std::vector<const Target*> overlapping;
  ScreenBox common{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                   std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
  for (const Target& t : cornerTargets) {
    if (!Active(t.Rect)) continue;
    ScreenBox b = GetScreenBounds(*t.Rect);
    // Strict comparisons: a control that only touches the reserved box does not overlap it. Just
    // the overlapping ones move from here on, together as one block.
    if (b.xMax > area.xMin && b.xMin < area.xMax && b.yMax > area.yMin && b.yMin < area.yMax) {
      overlapping.push_back(&t);
      common.Grow(b);
    }
  }
  if (overlapping.empty()) return;
  // The shift to the corner edges above has already been applied: these
  // moves are measured from there, so they no longer include (f, d).
  float n = std::max(0.0f, common.xMax - area.xMin + CornerGap * s);
  // Moving left is preferred and is done only if the block still starts inside the content area.
  // With its right edge at 1900 and the box starting at 1800, n is 100 plus the gap.
  if (content_.xMin <= common.xMin - n) {
    for (const Target* t : overlapping) ShiftByPixels(*t, -n, 0);
    return;
  }
  // Otherwise the block goes down until its top lies a gap below the box. If that leaves the
  // content area at the bottom, a warning is logged and the move is made all the same.
  float m = std::max(0.0f, common.yMax - area.yMin + CornerGap * s);
  if (m > 0 && content_.yMin > common.yMin - m)
    wr::Log::Warning("Game safe area: top-right controls cannot fit beside the reserved button.");
  for (const Target* t : overlapping) ShiftByPixels(*t, 0, -m);
}

// Fits each menu column on both axes, so one taller or wider than the content area is centred on
// that axis. Nothing earlier in Layout moves these targets, so the shift starts from the restored
// position.
void GameSafeArea::ApplyMenu() {
  for (const Target& t : menuEdgeTargets) {
    if (!Active(t.Rect)) continue;
    ScreenBox b = GetMenuBounds(t);
    float dx = FitAxis(b.xMin, b.Width(), content_.xMin, content_.Width());
    float dy = FitAxis(b.yMin, b.Height(), content_.yMin, content_.Height());
    if (dx != 0 || dy != 0) ShiftByPixels(t, dx, dy);
  }
}

void GameSafeArea::DescribeFields(wr::FieldList<GameSafeArea>& f) {
  using T = GameSafeArea;
  f.Add("canvas", &T::canvas)
      .Add("lastWidth", &T::lastWidth)
      .Add("lastHeight", &T::lastHeight)
      .Add("lastActiveMask", &T::lastActiveMask)
      .Add("lastMenuButtonState", &T::lastMenuButtonState)
      .Add("lastInteractionButtonState", &T::lastInteractionButtonState)
      .Add("lastOrientation", &T::lastOrientation)
      .Add("lastScaleFactor", &T::lastScaleFactor);
}

}  // namespace game
