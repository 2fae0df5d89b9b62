#pragma once
#include <cstdint>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/ui/UiBehaviour.h"

namespace wr {

struct UiCamera;

// One finger (or the mouse) as the UI sees it. Positions are screen pixels,
// origin top-left, like Input's touches.
struct PointerEventData {
  int64_t pointerId = 0;
  Vec2 position{0};
  Vec2 delta{0};
  Vec2 pressPosition{0};
  bool dragging = false;
  const UiCamera* camera = nullptr;  // of the canvas that was hit; null for overlays
  GameObject* pressed = nullptr;     // object that took the press, if any
};

// Components on a widget (or one of its ancestors) that implement these get
// the pointer's events. The first object up from the hit widget that has a
// handler of a kind receives that kind.
struct IPointerDownHandler {
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& e) = 0;
};
struct IPointerUpHandler {
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& e) = 0;
};
struct IPointerClickHandler {
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& e) = 0;
};
struct IPointerEnterHandler {
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData& e) = 0;
};
struct IPointerExitHandler {
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData& e) = 0;
};
struct IBeginDragHandler {
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& e) = 0;
};
struct IDragHandler {
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& e) = 0;
};
struct IEndDragHandler {
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& e) = 0;
};

// Pointer handlers as events, for widgets built in code: joysticks, the look
// field, anything that wants raw down / drag / up on its rectangle.
class DragArea : public UiBehaviour,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
  WR_COMPONENT(DragArea)
 public:
  Event<PointerEventData&> onPointerDown;
  Event<PointerEventData&> onPointerUp;
  Event<PointerEventData&> onBeginDrag;
  Event<PointerEventData&> onDrag;
  Event<PointerEventData&> onEndDrag;

  void OnPointerDown(PointerEventData& e) override { onPointerDown.Invoke(e); }
  void OnPointerUp(PointerEventData& e) override { onPointerUp.Invoke(e); }
  void OnBeginDrag(PointerEventData& e) override { onBeginDrag.Invoke(e); }
  void OnDrag(PointerEventData& e) override { onDrag.Invoke(e); }
  void OnEndDrag(PointerEventData& e) override { onEndDrag.Invoke(e); }
};

}  // namespace wr
