#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace wr {

class RectTransform;

// Base of every UI component. Any change that affects layout or drawing goes
// through SetDirty(), which bumps this component's revision and tells the UI
// system that the next frame must lay out and batch again.
class UiBehaviour : public Component {
  WR_COMPONENT(UiBehaviour)
 public:
  void OnEnable() override { SetDirty(); }
  void OnDisable() override { SetDirty(); }
  void OnDestroy() override { SetDirty(); }

  void SetDirty();
  uint64_t Revision() const { return revision_; }
  RectTransform* rectTransform() const;

 protected:
  // Assigns and marks dirty only when the value really changes.
  template <class T>
  void SetField(T& field, const T& value) {
    if (field == value) return;
    field = value;
    SetDirty();
  }
  // A change to what a graphic draws (a label's text, a colour) or to where
  // a rectangle sits and how big it is (a bar's fill): only the batches
  // holding what is drawn there are rebuilt, without a layout pass, unless
  // a layout group or fitter reads it or the UI can't tell that it is safe.
  void SetContentDirty();
  // Assigns and marks the content dirty only when the value really changes.
  template <class T>
  void SetContentField(T& field, const T& value) {
    if (field == value) return;
    field = value;
    SetContentDirty();
  }

 private:
  uint64_t revision_ = 1;
};

}  // namespace wr
