#pragma once
#include "engine/ui/UiBehaviour.h"

namespace wr {

// Scene-side settings and queries of the UI's pointer routing. Routing runs
// in the UI system whether or not a scene has one of these; the component
// lets a scene tune the drag threshold and lets game code ask whether a
// finger is on the UI (so that look/drive input ignores it).
class EventSystem : public UiBehaviour {
  WR_COMPONENT(EventSystem)
 public:
  float DragThreshold() const { return dragThreshold_; }
  void SetDragThreshold(float pixels);
  void OnEnable() override;

  static EventSystem* Current();
  // The finger (or kMouseFingerId) is holding a widget or is over a tap target.
  static bool IsPointerOverUi(int64_t pointerId);

  static void DescribeFields(FieldList<EventSystem>& f) { f.Add("dragThreshold", &EventSystem::dragThreshold_); }

 private:
  float dragThreshold_ = 10.0f;
};

}  // namespace wr
