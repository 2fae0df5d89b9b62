#pragma once
#include "engine/core/Handle.h"
#include "engine/scene/Component.h"

namespace wr {
class GameObject;
}

namespace game {

// Switches the crosshair: the hold cursor while something is held, the
// interactive one while a grab point or an interactable is aimed at, the
// base one otherwise. Follows the grab controller's notifications.
class CursorProcessor : public wr::Component {
  WR_COMPONENT(CursorProcessor)
 public:
  wr::Handle<wr::GameObject> m_baseCursor;
  wr::Handle<wr::GameObject> m_interactiveCursor;
  wr::Handle<wr::GameObject> m_interactiveHoldCursor;
  bool m_handle = false;
  bool m_hold = false;
  bool m_interactable = false;

  void OnEnable() override;
  void OnDisable() override;
  void Refresh();

  static void DescribeFields(wr::FieldList<CursorProcessor>& f);
};

}  // namespace game
