/*
 * Builds and drives the tutorial's widgets on the play HUD. Create assembles a hidden card, a
 * button and a hidden arrow, and stores handles to them that the other methods check before use.
 * Show is the main entry: it toggles the card, re-runs LayoutCard when something affecting the
 * layout has changed, and positions the arrow. Rings live apart from the card, as children of the
 * controls they surround, and the setters route them all through UpdateRings. Update then animates
 * the colour of the visible rings, and OnDestroy removes them.
 */
#include "game/tutorial/TutorialOverlay.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/components/Camera.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuild.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/text/FontLibrary.h"
#include "game/interaction/InteractionVisualAssets.h"

namespace game {

namespace {

const wr::Color kCardColor(0.08f, 0.12f, 0.18f, 0.93f);
const wr::Color kButtonColor(0.15f, 0.57f, 0.4f, 1);
const wr::Color kArrowColor(1, 0.5f, 0.08f, 1);
const wr::Color kRingColor(1, 0.84f, 0.04f, 0.38f);

constexpr float kWidestCard = 960;
constexpr float kNarrowestCard = 320;
constexpr float kMinTextHeight = 48;
constexpr float kTextTop = 28;
constexpr float kArrowSize = 96;

// The play HUD: the canvas above the first "Pause" button, inactive ones too.
wr::Canvas* FindHudCanvas() {
  wr::Engine* engine = wr::Engine::CurrentOrNull();
  if (!engine) return nullptr;
  // The first "Pause" button that has a canvas above it wins, in order of loaded scenes and then
  // roots; one without a canvas is passed over and the search goes on.
  for (wr::Scene* scene : engine->Scenes().LoadedScenes())
    for (const auto& root : scene->Roots())
      for (wr::Button* b : root->GetComponentsInChildren<wr::Button>(true))
        if (b->gameObject().Name() == "Pause")
          if (wr::Canvas* c = wr::Canvas::FindFor(b->gameObject())) return c;
  return nullptr;
}

// A missing UI system counts as a missing font, so Create fails cleanly with its error line.
bool HasFont() {
  wr::UiSystem* ui = wr::UiSystem::Find();
  return ui && ui->Fonts().Contains(TutorialOverlay::kFontPath);
}

// Callers run this every frame, so SetActive is reached only when the state really changes. A null
// object is ignored.
void SetShown(wr::GameObject* o, bool on) {
  if (o && o->ActiveSelf() != on) o->SetActive(on);
}

// Horizontal extent of a rectangle as fractions of the root rectangle's width.
bool ExtentIn(const wr::RectTransform& root, const wr::RectTransform& rect, float& left, float& right) {
  // Corners 0 and 2 are opposite corners, and min and max put them in order even for a mirrored
  // rectangle. With a root spanning x 0 to 1000 and a rectangle spanning 250 to 400, the result is
  // 0.25 and 0.4.
  auto r = root.WorldCorners();
  auto c = rect.WorldCorners();
  float x0 = r[0].x, x1 = r[2].x;
  // Written as a negated comparison so that a NaN width is refused along with a zero one. The
  // outputs stay unwritten on false, so callers must test the result before reading them.
  if (!(x1 - x0 > 1e-4f)) return false;
  left = (std::min(c[0].x, c[2].x) - x0) / (x1 - x0);
  right = (std::max(c[0].x, c[2].x) - x0) / (x1 - x0);
  return true;
}

}  // namespace

TutorialOverlay* TutorialOverlay::Create(std::function<void()> ack, std::function<void()> quick) {
  wr::Canvas* hud = FindHudCanvas();
  std::shared_ptr<wr::Sprite> arrow = wr::FindSprite(kMarkerSprite);
  // All three requirements are checked before any object is created, so a failed Create leaves
  // nothing behind on the HUD.
  if (!hud || !HasFont() || !arrow) {
    wr::Log::Error("Tutorial UI: GameLong canvas, DouyinSansB SDF or Map_Marker is missing.");
    return nullptr;
  }
  // The art set may be null. Every sprite taken from it is then null too: the card and button are
  // still built with their colours, and UpdateRings makes no rings without a mask.
  InteractionVisualAssets* art = InteractionVisualAssets::Load();
  auto sprite = [&](std::shared_ptr<wr::Sprite> InteractionVisualAssets::*field) {
    return art ? art->*field : nullptr;
  };

  wr::RectTransform* root = wr::ui_build::CreateRect(hud->gameObject(), "TutorialOverlay");
  root->Stretch();
  // Puts the overlay after the HUD's existing children, so it draws over them.
  root->gameObject().SetAsLastSibling();
  auto* overlay = root->gameObject().AddComponent<TutorialOverlay>();
  overlay->rootRect = root;
  overlay->canvas = hud;
  overlay->onAcknowledge = std::move(ack);
  overlay->onQuickAssemble = std::move(quick);
  overlay->highlightCircle = sprite(&InteractionVisualAssets::tutorialCircle);
  overlay->highlightGas = sprite(&InteractionVisualAssets::tutorialGasMask);
  overlay->highlightBrake = sprite(&InteractionVisualAssets::tutorialBrakeMask);
  overlay->highlightCamera = sprite(&InteractionVisualAssets::tutorialCameraMask);

  wr::RectTransform* cardRect = wr::ui_build::CreateRect(root->gameObject(), "Hint", wr::Vec2(0.5f, 1), wr::Vec2(0.5f, 1),
                                                         wr::Vec2(0.5f, 1), wr::Vec2(0, -TopMargin), wr::Vec2(kWidestCard, 200));
  auto* window = cardRect->gameObject().AddComponent<wr::Image>();
  window->SetSprite(sprite(&InteractionVisualAssets::tutorialWindow));
  window->SetType(wr::ImageType::Sliced);
  window->SetColor(kCardColor);
  // The window, the instruction, the caption and the arrow all refuse raycasts so they don't
  // swallow taps meant for the HUD below. The button's image is left out of this, since it has to
  // receive the tap.
  window->SetRaycastTarget(false);
  overlay->card = &cardRect->gameObject();
  overlay->cardRect = cardRect;

  wr::RectTransform* textRect = wr::ui_build::CreateRect(cardRect->gameObject(), "Instruction", wr::Vec2(0.5f, 1),
                                                         wr::Vec2(0.5f, 1), wr::Vec2(0.5f, 1), wr::Vec2(0, -kTextTop),
                                                         wr::Vec2(kWidestCard - 2 * HorizontalPadding, kMinTextHeight));
  // The size given to the rectangle here is only a starting value; LayoutCard replaces it once
  // there is a message to measure.
  auto* text = textRect->gameObject().AddComponent<wr::Text>();
  text->SetFontPath(kFontPath);
  text->SetFontSize(35);
  text->SetAutoSize(true, 24, 35);
  text->SetColor(wr::Color::White());
  text->SetAlignment(wr::TextAlign::MiddleCenter);
  text->SetWordWrap(true);
  text->SetRaycastTarget(false);
  overlay->textRect = textRect;
  overlay->label = text;

  wr::RectTransform* buttonRect = wr::ui_build::CreateRect(cardRect->gameObject(), "Acknowledge", wr::Vec2(0.5f, 0),
                                                           wr::Vec2(0.5f, 0), wr::Vec2(0.5f, 0),
                                                           wr::Vec2(0, VerticalPadding), wr::Vec2(190, ButtonHeight));
  auto* buttonImage = buttonRect->gameObject().AddComponent<wr::Image>();
  buttonImage->SetSprite(sprite(&InteractionVisualAssets::tutorialButton));
  buttonImage->SetType(wr::ImageType::Sliced);
  buttonImage->SetColor(kButtonColor);
  auto* button = buttonRect->gameObject().AddComponent<wr::Button>();
  // The click callback holds a handle rather than a raw pointer, so a click that arrives after the
  // overlay is gone finds null and does nothing.
  wr::Handle<TutorialOverlay> self = overlay;
  button->onClick.Add([self] {
    if (TutorialOverlay* o = self.Get()) o->OnButton();
  });
  wr::RectTransform* captionRect = wr::ui_build::CreateRect(buttonRect->gameObject(), "Label");
  captionRect->Stretch();
  auto* caption = captionRect->gameObject().AddComponent<wr::Text>();
  caption->SetFontPath(kFontPath);
  caption->SetFontSize(30);
  caption->SetColor(wr::Color::White());
  caption->SetAlignment(wr::TextAlign::MiddleCenter);
  caption->SetText("知道了");
  caption->SetRaycastTarget(false);
  overlay->buttonRect = buttonRect;
  overlay->acknowledge = button;
  overlay->acknowledgeLabel = caption;

  // The arrow's pivot is its tip at the bottom centre, so the point it
  // stands on is the point it shows.
  wr::RectTransform* arrowRect = wr::ui_build::CreateRect(root->gameObject(), "WorldTarget", wr::Vec2(0.5f), wr::Vec2(0.5f),
                                                          wr::Vec2(0.5f, 0), wr::Vec2(0), wr::Vec2(kArrowSize));
  auto* arrowImage = arrowRect->gameObject().AddComponent<wr::Image>();
  arrowImage->SetSprite(arrow);
  arrowImage->SetPreserveAspect(true);
  arrowImage->SetColor(kArrowColor);
  arrowImage->SetRaycastTarget(false);
  // The tint material is set only when its shader is present in the art set; otherwise the arrow
  // keeps its default material and just the image colour applies.
  if (art && art->markerTintShader) arrowImage->SetMaterialName(kMarkerMaterial);
  arrowRect->gameObject().SetActive(false);
  overlay->targetMarker = arrowRect;

  // Card and arrow both start hidden, and it takes a Show call with visible set to bring them up.
  cardRect->gameObject().SetActive(false);
  return overlay;
}

// One button serves both modes. The flag comes from the latest visible Show, so the callback
// matches the caption on screen. In quick assembly mode an empty callback means the click does
// nothing; it does not fall back to acknowledging.
void TutorialOverlay::OnButton() {
  if (quickAssemblyVisible) {
    if (onQuickAssemble) onQuickAssemble();
  } else if (onAcknowledge) {
    onAcknowledge();
  }
}

bool TutorialOverlay::CardVisible() const {
  wr::GameObject* c = card.Get();
  return c && c->ActiveSelf();
}

// Reads the arrow's own active flag, not that of its parents, so it reports what Show and
// HideArrow last set. A destroyed arrow counts as hidden.
bool TutorialOverlay::ArrowVisible() const {
  wr::RectTransform* a = targetMarker.Get();
  return a && a->gameObject().ActiveSelf();
}

void TutorialOverlay::Show(const std::string& message, bool canAcknowledge, bool visible, wr::GameObject* target,
                           bool canQuickAssemble, std::optional<wr::Vec3> worldMarker) {
  wr::GameObject* c = card.Get();
  if (!c) return;
  SetShown(c, visible);
  // An arrow left from an earlier call must go when this one brings no target, because PlaceArrow
  // won't run to move or hide it.
  if (ArrowVisible() && !target) HideArrow();
  if (!visible) {
    // An empty target list hides every ring. The layout memory is left alone, so showing the same
    // message again on an unchanged screen needs no new measuring.
    UpdateRings(highlightCircle, false, {});
    HideArrow();
    return;
  }
  quickAssemblyVisible = canQuickAssemble;
  // Quick assembly takes precedence when both buttons are allowed.
  int mode = canQuickAssemble ? 2 : canAcknowledge ? 1 : 0;
  wr::Vec2 size = rootRect ? rootRect->Rect().Size() : wr::Vec2(0);
  wr::Vec2 d = size - lastCanvasSize;
  bool moved = false;
  // Advert buttons can come and go while the message stays the same, so the wanted top edge is
  // recomputed for the current card width and compared with the one in use. Half a unit of
  // tolerance keeps tiny differences from causing a layout.
  if (wr::RectTransform* c = cardRect.Get()) moved = std::abs(TopBelowAdverts(c->SizeDelta().x) - cardTop) > 0.5f;
  // Measuring text is repeated many times in Layout, so it is skipped while message, mode, canvas
  // size and top edge all hold. The first visible call always gets through, because lastButtonMode
  // starts at -1, which no mode equals.
  if (message != lastMessage || mode != lastButtonMode || d.x * d.x + d.y * d.y >= 1e-10f || moved)
    LayoutCard(message, mode);
  if (wr::RectTransform* b = buttonRect.Get()) SetShown(&b->gameObject(), mode != 0);
  if (target) PlaceArrow(*target, worldMarker);
}

TutorialOverlay::CardLayout TutorialOverlay::Layout(wr::Vec2 root, int buttonMode,
                                                    const std::function<wr::Vec2(float)>& measure,
                                                    float clearHalfWidth, float top) {
  // Padding on both sides is 96 units. A root 1920 wide leaves 1824, capped to a 960 card with 864
  // for text; a clear half width of 400 lowers that to an 800 card with 704 for text.
  const float pad = 2 * HorizontalPadding;
  float widest = std::min(std::max(root.x - pad, 1.0f), kWidestCard);
  if (clearHalfWidth > 0) widest = std::max(std::min(widest, 2 * clearHalfWidth), 1.0f);
  float widestText = std::max(widest - pad, 1.0f);
  wr::Vec2 preferred = measure(widestText);
  // A message that wraps is set on lines of even length: the narrowest whole
  // width that keeps as few lines, so no last line holds a lone character
  // or two under a full one.
  if (float lines = preferred.y; lines > 0 && std::floor(widestText) > 1) {
    // Binary search over whole widths: hi is taken as wide enough and lo as possibly too narrow,
    // and each step halves the gap. A text of two lines at 864 whose words total about 900 ends
    // near 450, giving two similar lines instead of a full one and a scrap.
    float lo = 1, hi = std::floor(widestText);
    while (hi - lo > 1) {
      float mid = std::floor((lo + hi) * 0.5f);
      (measure(mid).y <= lines ? hi : lo) = mid;
    }
    // The loop never measures its lower bound, so width 1 gets its own test here. The result is
    // then measured once more and accepted only if the height has not grown, which also covers an
    // upper bound that lost its fraction to floor.
    if (measure(lo).y <= lines) hi = lo;
    if (wr::Vec2 even = measure(hi); even.y <= lines) preferred = even;
  }
  // The lower limit is itself capped by widest, because std::clamp requires its low bound not to
  // exceed the high one. On a band only 250 wide the card is 250 rather than the usual minimum of
  // 320.
  float cardWidth = std::clamp(std::ceil(preferred.x) + pad, std::min(widest, kNarrowestCard), widest);
  float textWidth = std::max(cardWidth - pad, 1.0f);
  // Measured again because the clamp may have changed the width: a preferred width of 100 gives
  // 196 with padding, which is raised to 320, so the text really gets 224.
  float textHeight = std::max(std::ceil(measure(textWidth).y), kMinTextHeight);
  float available = std::max(root.y - top - 48, 1.0f);
  // With a button, a one-line text of height 48 makes a card of 48 + 64 + 88 = 200. The button's
  // share is taken from the available height before the text is limited, so on a short screen the
  // text shrinks first.
  float buttonBlock = buttonMode != 0 ? ButtonHeight + ButtonGap : 0;
  textHeight = std::min(textHeight, std::max(available - 2 * VerticalPadding - buttonBlock, 1.0f));
  float cardHeight = std::min(available, textHeight + 2 * VerticalPadding + buttonBlock);
  return {wr::Vec2(cardWidth, cardHeight), wr::Vec2(textWidth, textHeight)};
}

// Returns 0 when nothing bounds the band, which Layout reads as no limit. Widgets that are
// inactive or whose extent can't be computed impose none.
float TutorialOverlay::ClearHalfWidth() const {
  wr::RectTransform* root = rootRect.Get();
  wr::Canvas* hud = canvas.Get();
  if (!root || !hud) return 0;
  float w = root->Rect().width;
  float half = 0;
  auto limit = [&](float room) { half = half > 0 ? std::min(half, room) : room; };
  // The vitals' right edge and the pause button's left edge bound the band
  // the card may use; it stays centred, so the nearer one decides.
  wr::GameObject& hudObject = hud->gameObject();
  if (wr::GameObject* vitals = hudObject.FindChild("Vitals"))
    if (auto* r = vitals->GetComponent<wr::RectTransform>(); r && vitals->ActiveInHierarchy()) {
      float l, rr;
      // Only vitals wholly in the left half count. On a root 1920 wide, a right edge at 0.25
      // leaves (0.5 - 0.25) * 1920 - 12 = 468 units on that side of the centre, so the card may be
      // 936 wide.
      if (ExtentIn(*root, *r, l, rr) && rr < 0.5f) limit((0.5f - rr) * w - HudClearance);
    }
  for (wr::Button* b : hudObject.GetComponentsInChildren<wr::Button>(true))
    if (b->gameObject().Name() == "Pause" && b->gameObject().ActiveInHierarchy()) {
      float l, rr;
      if (auto* r = b->gameObject().GetComponent<wr::RectTransform>(); r && ExtentIn(*root, *r, l, rr) && l > 0.5f)
        limit((l - 0.5f) * w - HudClearance);
      break;
    }
  return std::max(half, 0.0f);
}

// Starts from TopMargin and only ever moves down, so with several overlapping adverts the lowest
// bottom edge decides. A missing HUD or a root without area gives plain TopMargin.
float TutorialOverlay::TopBelowAdverts(float cardWidth) const {
  wr::RectTransform* root = rootRect.Get();
  wr::Canvas* hud = canvas.Get();
  if (!root || !hud) return TopMargin;
  auto r = root->WorldCorners();
  float x0 = r[0].x, x1 = r[2].x, y0 = std::min(r[0].y, r[2].y), y1 = std::max(r[0].y, r[2].y);
  if (!(x1 - x0 > 1e-4f) || !(y1 - y0 > 1e-4f)) return TopMargin;
  wr::Vec2 size = root->Rect().Size();
  float half = cardWidth * 0.5f, centre = size.x * 0.5f;
  float top = TopMargin;
  for (const char* name : {"AdDrop", "TimedParts", "TimedSupplies"}) {
    wr::GameObject* o = hud->gameObject().FindChild(name);
    if (!o || !o->ActiveInHierarchy()) continue;
    // The button with its caption underneath, in root units from the top-left.
    float left = 1e9f, right = -1e9f, bottom = -1e9f;
    for (wr::RectTransform* rt : o->GetComponentsInChildren<wr::RectTransform>()) {
      for (const wr::Vec3& c : rt->WorldCorners()) {
        left = std::min(left, (c.x - x0) / (x1 - x0) * size.x);
        right = std::max(right, (c.x - x0) / (x1 - x0) * size.x);
        // World y grows upwards while the result counts down from the root's top edge, hence the
        // subtraction from y1.
        bottom = std::max(bottom, (y1 - c.y) / (y1 - y0) * size.y);
      }
    }
    // A 640 wide card centred on a 1920 root covers columns 640 to 1280. An advert ending at 620
    // is clear, since 620 + 12 is below 640; one ending at 700 overlaps, and with its bottom at
    // 150 it pushes the card to 162.
    if (right + HudClearance <= centre - half || left - HudClearance >= centre + half) continue;
    top = std::max(top, bottom + HudClearance);
  }
  return top;
}

void TutorialOverlay::LayoutCard(const std::string& message, int buttonMode) {
  wr::RectTransform* root = rootRect.Get();
  wr::Text* text = label.Get();
  // Leaves before the remembered values are updated, so Show sees a difference again and retries
  // on its next call.
  if (!root || !text) return;
  wr::Vec2 size = root->Rect().Size();
  lastMessage = message;
  lastButtonMode = buttonMode;
  lastCanvasSize = size;
  text->SetText(message);
  if (wr::Text* caption = acknowledgeLabel.Get()) caption->SetText(buttonMode == 2 ? "快速拼装" : "知道了");
  float clear = ClearHalfWidth();
  // Layout stays free of UI objects by taking measuring as a function; here it asks the real
  // label, so font and auto-size settings are taken into account.
  auto measure = [&](float width) { return text->PreferredSize(message, width); };
  CardLayout l = Layout(size, buttonMode, measure, clear, TopMargin);
  // The random-drop and timed advert buttons sit in the top row near the
  // centre; when they share the card's columns the card goes below them.
  cardTop = TopBelowAdverts(l.cardSize.x);
  // The second pass changes only heights, because Layout's width does not depend on top. The card
  // therefore keeps the columns that cardTop was computed for, and no further pass is needed.
  if (cardTop > TopMargin) l = Layout(size, buttonMode, measure, clear, cardTop);
  if (wr::RectTransform* c = cardRect.Get()) {
    c->SetSizeDelta(l.cardSize);
    c->SetAnchoredPosition(wr::Vec2(0, -cardTop));
  }
  if (wr::RectTransform* t = textRect.Get()) {
    t->SetAnchoredPosition(wr::Vec2(0, -kTextTop));
    t->SetSizeDelta(l.textSize);
  }
  if (wr::RectTransform* b = buttonRect.Get()) b->SetAnchoredPosition(wr::Vec2(0, VerticalPadding));
}

void TutorialOverlay::HideArrow() {
  if (wr::RectTransform* a = targetMarker.Get()) SetShown(&a->gameObject(), false);
}

void TutorialOverlay::PlaceArrow(wr::GameObject& target, std::optional<wr::Vec3> worldMarker) {
  wr::RectTransform* arrow = targetMarker.Get();
  wr::RectTransform* root = rootRect.Get();
  wr::Canvas* own = canvas.Get();
  if (!arrow || !root || !own) return;
  const wr::Screen& display = wr::Screen::Get();
  float screenW = static_cast<float>(display.width), screenH = static_cast<float>(display.height);
  // The root canvas's own screen size is preferred when it is positive, so that the projection and
  // the bounds test below use the same pixel space.
  if (wr::Canvas* r = own->RootCanvas(); r && r->ScreenSize().x > 0) {
    screenW = r->ScreenSize().x;
    screenH = r->ScreenSize().y;
  }
  wr::Vec2 screen;  // top-left origin
  auto* hudTarget = target.GetComponent<wr::RectTransform>();
  wr::Canvas* targetCanvas = hudTarget ? wr::Canvas::FindFor(target) : nullptr;
  // A HUD target is pointed at through its rectangle's centre, the mean of two opposite corners,
  // and worldMarker is ignored. A rectangle with no canvas above it is treated as a world object
  // instead.
  if (hudTarget && targetCanvas) {
    auto c = hudTarget->WorldCorners();
    wr::Vec3 centre = (c[0] + c[2]) * 0.5f;
    // An overlay canvas has no camera in its projection, so null is passed for it; other modes use
    // the canvas's world camera. The same choice is made for the overlay's own canvas below.
    const wr::UiCamera* cam =
        targetCanvas->RenderMode() == wr::CanvasRenderMode::ScreenSpaceOverlay ? nullptr : targetCanvas->WorldCamera();
    wr::Vec3 q = wr::rect_utility::WorldToScreenPoint(cam, centre, screenH);
    screen = wr::Vec2(q.x, q.y);
  } else {
    wr::Camera* camera = wr::Camera::Main();
    if (!camera) {
      HideArrow();
      return;
    }
    wr::Vec3 point = worldMarker ? *worldMarker : target.transform().Position() + wr::Vec3(0, 0.8f, 0);
    wr::Vec3 q = camera->WorldToScreenPoint(point);  // bottom-left origin
    // A point behind the camera still projects to some screen position, so without this test the
    // arrow would show up in a meaningless place.
    if (q.z <= 0) {
      HideArrow();
      return;
    }
    // Flips y to the top-left origin used by the UI: on a 1080 high screen, a point 200 above the
    // bottom becomes 880.
    screen = wr::Vec2(q.x, screenH - q.y);
  }
  if (screen.x < 0 || screen.y < 0 || screen.x > screenW || screen.y > screenH) {
    HideArrow();
    return;
  }
  const wr::UiCamera* ownCamera = own->RenderMode() == wr::CanvasRenderMode::ScreenSpaceOverlay ? nullptr : own->WorldCamera();
  wr::Vec2 local;
  if (!wr::rect_utility::ScreenPointToLocalPointInRectangle(*root, screen, ownCamera, local)) {
    HideArrow();
    return;
  }
  float bob = 20 * std::sin(5 * static_cast<float>(wr::Engine::Current().Time().unscaledTime));
  // The bob is added after conversion to local coordinates, so it swings 20 canvas units each way
  // whatever the distance to the target. At 5 radians a second one swing takes about 1.26 seconds.
  arrow->SetAnchoredPosition(local + wr::Vec2(0, bob));
  SetShown(&arrow->gameObject(), true);
}

void TutorialOverlay::SetHighlights(const std::vector<wr::GameObject*>& targets) {
  // All the ring setters share one list, and UpdateRings hides whatever isn't in the targets it
  // gets, so the latest call decides which controls are ringed. A null target passes an empty list
  // and clears them.
  UpdateRings(highlightCircle, false, targets);
}
void TutorialOverlay::SetGasHighlight(wr::GameObject* target) {
  UpdateRings(highlightGas, false, target ? std::vector<wr::GameObject*>{target} : std::vector<wr::GameObject*>{});
}
void TutorialOverlay::SetBrakeHighlight(wr::GameObject* target) {
  UpdateRings(highlightBrake, false, target ? std::vector<wr::GameObject*>{target} : std::vector<wr::GameObject*>{});
}
void TutorialOverlay::SetCameraHighlight(wr::GameObject* target) {
  UpdateRings(highlightCamera, false, target ? std::vector<wr::GameObject*>{target} : std::vector<wr::GameObject*>{});
}

void TutorialOverlay::UpdateRings(const std::shared_ptr<wr::Sprite>& mask, bool sliced,
                                  const std::vector<wr::GameObject*>& targets) {
  auto listed = [&](wr::GameObject* o) { return std::find(targets.begin(), targets.end(), o) != targets.end(); };
  // Stale rings are hidden before the mask is checked, so a missing sprite still clears old
  // highlights. Rings still wanted stay active and don't flicker. A ring whose control is gone or
  // inactive is hidden too.
  for (Ring& ring : highlights) {
    wr::Image* image = ring.image.Get();
    if (!image) continue;
    wr::RectTransform* control = ring.control.Get();
    bool keep = control && control->gameObject().ActiveInHierarchy() && listed(&control->gameObject());
    SetShown(&image->gameObject(), keep);
  }
  if (!mask) return;
  for (wr::GameObject* target : targets) {
    if (!target || !target->ActiveInHierarchy()) continue;
    auto* control = target->GetComponent<wr::RectTransform>();
    auto* controlImage = target->GetComponent<wr::Image>();
    // Targets without both a rectangle and an image are skipped, since the image is needed further
    // down to find where the sprite is drawn.
    if (!control || !controlImage) continue;
    Ring* ring = nullptr;
    for (Ring& r : highlights)
      if (r.control.Get() == control && r.image.Get()) ring = &r;
    if (!ring) {
      // Created as a stretched child of the control, so it follows the control when that moves or
      // resizes. The price is that the overlay must destroy it itself, see OnDestroy.
      wr::RectTransform* rect = wr::ui_build::CreateRect(*target, "TutorialHighlight");
      rect->Stretch();
      auto* image = rect->gameObject().AddComponent<wr::Image>();
      image->SetColor(kRingColor);
      image->SetRaycastTarget(false);
      highlights.push_back({control, image});
      ring = &highlights.back();
    }
    wr::Image* image = ring->image.Get();
    image->SetSprite(mask);
    image->SetType(sliced ? wr::ImageType::Sliced : wr::ImageType::Simple);
    // Only the circle keeps its proportions; the other masks stretch to fill the ring's rectangle.
    image->SetPreserveAspect(mask == highlightCircle);
    image->gameObject().SetAsLastSibling();
    // A control that draws a kept-aspect sprite inside a wider or taller
    // rectangle gets its ring around the drawn sprite, not the rectangle.
    float left = 0, right = 0, bottom = 0, top = 0;
    const std::shared_ptr<wr::Sprite>& drawn = controlImage->GetSprite();
    float w = control->Width(), h = control->Height();
    if (controlImage->PreserveAspect() && drawn && drawn->height > 0 && w > 0 && h > 0) {
      float a = static_cast<float>(drawn->width) / static_cast<float>(drawn->height);
      wr::Vec2 pivot = control->Pivot();
      // The sprite is narrower than the control, so the gap lies at the sides, shared out by
      // pivot. A square sprite in a 200 by 100 control has a gap of 100, and a centred pivot gives
      // 50 left and right. The other branch does the same for top and bottom.
      if (a < w / h) {
        float gap = w - a * h;
        left = gap * pivot.x;
        right = gap * (1 - pivot.x);
      } else {
        float gap = h - w / a;
        bottom = gap * pivot.y;
        top = gap * (1 - pivot.y);
      }
    }
    auto* ringRect = image->rectTransform();
    // Set on every call, even with zero insets, so a reused ring doesn't keep the insets of a
    // sprite the control no longer shows.
    ringRect->SetOffsetMin(wr::Vec2(left, bottom));
    ringRect->SetOffsetMax(wr::Vec2(-right, -top));
    SetShown(&image->gameObject(), true);
  }
}

void TutorialOverlay::Update() {
  float t = static_cast<float>(wr::Engine::Current().Time().unscaledTime);
  // Pulses between 0.2 and 0.55, a little faster than once a second, and replaces the alpha in
  // kRingColor.
  float alpha = 0.2f + 0.35f * std::clamp(0.5f + 0.5f * std::sin(6.5f * t), 0.0f, 1.0f);
  for (Ring& ring : highlights)
    if (wr::Image* image = ring.image.Get(); image && image->gameObject().ActiveSelf())
      image->SetColor(wr::Color(kRingColor.r, kRingColor.g, kRingColor.b, alpha));
}

void TutorialOverlay::OnDestroy() {
  // Takes the material off only if it is the one Create assigned, leaving any other in place.
  if (wr::RectTransform* a = targetMarker.Get())
    if (auto* image = a->gameObject().GetComponent<wr::Image>(); image && image->MaterialName() == kMarkerMaterial)
      image->SetMaterialName("");
  // Rings hang under the HUD's controls and not under the overlay, so they would outlive it unless
  // destroyed here.
  for (Ring& ring : highlights)
    if (wr::Image* image = ring.image.Get()) wr::GameObject::Destroy(&image->gameObject());
  highlights.clear();
}

// Exposes the widget handles and the message state by name. The canvas handle, rings, mask
// sprites, callbacks, lastCanvasSize and cardTop are not in the list.
void TutorialOverlay::DescribeFields(wr::FieldList<TutorialOverlay>& f) {
  using T = TutorialOverlay;
  f.Add("card", &T::card)
      .Add("rootRect", &T::rootRect)
      .Add("cardRect", &T::cardRect)
      .Add("textRect", &T::textRect)
      .Add("buttonRect", &T::buttonRect)
      .Add("label", &T::label)
      .Add("acknowledge", &T::acknowledge)
      .Add("acknowledgeLabel", &T::acknowledgeLabel)
      .Add("targetMarker", &T::targetMarker)
      .Add("lastMessage", &T::lastMessage)
      .Add("lastButtonMode", &T::lastButtonMode)
      .Add("quickAssemblyVisible", &T::quickAssemblyVisible);
}

}  // namespace game
