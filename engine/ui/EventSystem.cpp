/*
 * Turns the touches of each frame into pointer, click, drag and hover callbacks on widgets, and
 * answers queries about canvas groups. Process keeps one Pointer per finger from press to release:
 * Begin raycasts and fixes the targets, Move decides when a drag starts, and End releases and
 * perhaps clicks. Targets are kept as handles and looked up again at each step, since callbacks
 * may destroy objects. Hover runs last and apart from the presses, for the mouse alone.
 */
#include "engine/ui/EventSystem.h"

#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiSystem.h"

namespace wr {

// ---- CanvasGroup ----------------------------------------------------------------
float CanvasGroup::GroupAlpha(const GameObject& object) {
  float a = 1;
  // Disabled groups are passed over. Enabled groups at 0.5 and 0.4 give 0.2.
  for (const GameObject* o = &object; o; o = o->Parent())
    if (auto* g = o->GetComponent<CanvasGroup>(); g && g->Enabled()) a *= g->Alpha();
  return a;
}

bool CanvasGroup::GroupsAllowInteraction(const GameObject& object) {
  // One enabled group that is not interactable blocks everything below it; an interactable group
  // further down cannot lift that.
  for (const GameObject* o = &object; o; o = o->Parent())
    if (auto* g = o->GetComponent<CanvasGroup>(); g && g->Enabled() && !g->Interactable()) return false;
  return true;
}

// ---- EventSystem -----------------------------------------------------------------
void EventSystem::SetDragThreshold(float pixels) {
  dragThreshold_ = pixels;
  if (UiSystem* s = UiSystem::Find()) s->Router().dragThreshold = pixels;
}
void EventSystem::OnEnable() {
  UiBehaviour::OnEnable();
  // The router holds its own copy of the threshold, so the component's value is pushed again on
  // enable.
  SetDragThreshold(dragThreshold_);
}
EventSystem* EventSystem::Current() {
  Engine* e = Engine::CurrentOrNull();
  return e ? e->FindObjectOfType<EventSystem>() : nullptr;
}
bool EventSystem::IsPointerOverUi(int64_t pointerId) {
  UiSystem* s = UiSystem::Find();
  return s && s->Router().IsPointerOverUi(pointerId);
}

// ---- routing -----------------------------------------------------------------------
namespace {

template <class I>
GameObject* FindHandler(GameObject* start) {
  // Events bubble: the nearest object at or above the start with an enabled handler takes the
  // event, so a hit on a label can reach the button around it.
  for (GameObject* o = start; o; o = o->Parent())
    for (auto& c : o->Components())
      if (c->IsActiveAndEnabled() && dynamic_cast<I*>(c.get())) return o;
  return nullptr;
}

// Calls fn on every enabled handler of kind I on the object.
template <class I, class Fn>
void Execute(GameObject* o, Fn&& fn) {
  if (!o || !o->ActiveInHierarchy()) return;
  // Handles are gathered before any call, so a callback that changes the component list cannot
  // disturb the loop over it.
  std::vector<Handle<Component>> targets;
  for (auto& c : o->Components())
    if (c->IsActiveAndEnabled() && dynamic_cast<I*>(c.get())) targets.emplace_back(c.get());
  // Handlers may destroy or disable things: re-check each one before calling.
  for (auto& h : targets)
    if (Component* c = h.Get(); c && c->IsActiveAndEnabled()) fn(*dynamic_cast<I*>(c));
}

const UiCamera* CameraOf(const Handle<Canvas>& c) {
  Canvas* canvas = c.Get();
  return canvas ? canvas->WorldCamera() : nullptr;
}

}  // namespace

void PointerRouter::Process(Input& input, UiSystem& ui) {
  // Each pointer touched in this pass gets the new number; those left with an old one are the
  // vanished fingers below.
  ++frame_;
  for (const Touch& t : input.Touches()) {
    auto it = pointers_.find(t.fingerId);
    if (it == pointers_.end()) {
      if (t.phase != TouchPhase::Began) continue;  // a finger we never saw go down
      it = pointers_.emplace(t.fingerId, Pointer{}).first;
      Pointer& p = it->second;
      p.data.pointerId = t.fingerId;
      p.data.position = t.position;
      p.data.pressPosition = t.position;
      Begin(p, ui);
    }
    Pointer& p = it->second;
    p.seenFrame = frame_;
    // For a pointer created just above, the position is already set, so delta is zero and Move is
    // not called in its first frame.
    p.data.delta = t.position - p.data.position;
    p.data.position = t.position;
    if (p.data.delta != Vec2(0)) Move(p);
    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
      // End must run before the erase, which destroys the Pointer that p refers to.
      End(p, ui, t.canceled || t.phase == TouchPhase::Canceled);
      pointers_.erase(it);
    }
  }
  // Fingers that vanished without an end (focus loss) are released.
  for (auto it = pointers_.begin(); it != pointers_.end();) {
    if (it->second.seenFrame != frame_) {
      End(it->second, ui, true);
      it = pointers_.erase(it);
    } else {
      ++it;
    }
  }
  Hover(input, ui);
}

void PointerRouter::Begin(Pointer& p, UiSystem& ui) {
  Canvas* canvas = nullptr;
  GameObject* hit = ui.Raycast(p.data.position, &canvas);
  p.overUi = hit != nullptr;
  p.canvas = canvas;
  // The camera pointer is looked up again at each event rather than kept, because the canvas may
  // go away or change mode while the finger is down.
  p.data.camera = CameraOf(p.canvas);
  if (!hit) return;
  // Press, click and drag are searched separately and may land on different objects, such as a
  // button inside a scrolling list.
  GameObject* press = FindHandler<IPointerDownHandler>(hit);
  GameObject* click = FindHandler<IPointerClickHandler>(hit);
  // A click handler without a down handler still takes the press.
  p.press = press ? press : click;
  p.click = click;
  p.drag = FindHandler<IDragHandler>(hit);
  p.eligibleForClick = click != nullptr;
  p.data.pressed = p.press.Get();
  Execute<IPointerDownHandler>(press, [&](IPointerDownHandler& h) { h.OnPointerDown(p.data); });
}

void PointerRouter::Move(Pointer& p) {
  p.data.camera = CameraOf(p.canvas);
  GameObject* drag = p.drag.Get();
  if (!drag) return;
  if (!p.data.dragging) {
    // With a threshold of 10, a move from (100, 100) to (106, 108) is exactly 10 long and starts
    // the drag.
    if (glm::length(p.data.position - p.data.pressPosition) < dragThreshold) return;
    p.data.dragging = true;
    Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(p.data); });
    // Dragging something else (a list behind a button) cancels the press and the click.
    if (p.press.Get() != drag) {
      // The old press target gets its up event now, as its handle is cleared and End will not
      // reach it. If the drag target is also the press target, the press and a possible click
      // remain.
      Execute<IPointerUpHandler>(p.press.Get(), [&](IPointerUpHandler& h) { h.OnPointerUp(p.data); });
      p.press.Reset();
      p.eligibleForClick = false;
      p.data.pressed = nullptr;
    }
  }
  // The frame that begins the drag falls through to here, so OnBeginDrag is followed by a first
  // OnDrag.
  Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(p.data); });
}

void PointerRouter::End(Pointer& p, UiSystem& ui, bool canceled) {
  p.data.camera = CameraOf(p.canvas);
  // Up is sent even when the touch was cancelled, so a widget can leave its pressed state. It
  // comes before the click.
  Execute<IPointerUpHandler>(p.press.Get(), [&](IPointerUpHandler& h) { h.OnPointerUp(p.data); });
  if (p.eligibleForClick && !canceled) {
    // A click needs the release to resolve to the same click handler as the press; sliding off a
    // button before letting go gives none.
    GameObject* upHit = ui.Raycast(p.data.position);
    GameObject* click = upHit ? FindHandler<IPointerClickHandler>(upHit) : nullptr;
    if (click && click == p.click.Get())
      Execute<IPointerClickHandler>(click, [&](IPointerClickHandler& h) { h.OnPointerClick(p.data); });
  }
  if (p.data.dragging)
    Execute<IEndDragHandler>(p.drag.Get(), [&](IEndDragHandler& h) { h.OnEndDrag(p.data); });
}

void PointerRouter::Hover(Input& input, UiSystem& ui) {
  GameObject* now = nullptr;
  if (input.MouseAsTouch() && !input.CursorCaptured()) {
    GameObject* hit = ui.Raycast(input.MousePosition());
    now = hit ? FindHandler<IPointerEnterHandler>(hit) : nullptr;
  }
  GameObject* before = hovered_.Get();
  // Enter and exit are sent only on a change. While the cursor is captured now stays null, so a
  // hovered widget gets its exit.
  if (now == before) return;
  PointerEventData e;
  e.pointerId = kMouseFingerId;
  e.position = input.MousePosition();
  Execute<IPointerExitHandler>(before, [&](IPointerExitHandler& h) { h.OnPointerExit(e); });
  Execute<IPointerEnterHandler>(now, [&](IPointerEnterHandler& h) { h.OnPointerEnter(e); });
  hovered_ = now;
}

bool PointerRouter::IsPointerOverUi(int64_t pointerId) const {
  auto it = pointers_.find(pointerId);
  // The flag is set at the press and kept while the finger moves. An unknown pointer id gives
  // false.
  return it != pointers_.end() && it->second.overUi;
}

}  // namespace wr
