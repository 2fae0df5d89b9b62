#pragma once
#include "engine/ui/UiBehaviour.h"

namespace wr {

// Fades a subtree (alpha multiplies every graphic below) and can switch off
// its interaction and its tap targets.
class CanvasGroup : public UiBehaviour {
  WR_COMPONENT(CanvasGroup)
 public:
  float Alpha() const { return alpha_; }
  void SetAlpha(float a) { SetField(alpha_, glm::clamp(a, 0.0f, 1.0f)); }
  bool Interactable() const { return interactable_; }
  void SetInteractable(bool on) { SetField(interactable_, on); }
  bool BlocksRaycasts() const { return blocksRaycasts_; }
  void SetBlocksRaycasts(bool on) { SetField(blocksRaycasts_, on); }

  // Product of the enabled groups' alpha at and above the object.
  static float GroupAlpha(const GameObject& object);
  static bool GroupsAllowInteraction(const GameObject& object);

  static void DescribeFields(FieldList<CanvasGroup>& f) {
    f.Add("alpha", &CanvasGroup::alpha_)
        .Add("interactable", &CanvasGroup::interactable_)
        .Add("blocksRaycasts", &CanvasGroup::blocksRaycasts_);
  }

 private:
  float alpha_ = 1.0f;
  bool interactable_ = true;
  bool blocksRaycasts_ = true;
};

// Clips the graphics below it to its rectangle (scroll viewports).
class RectMask2D : public UiBehaviour {
  WR_COMPONENT(RectMask2D)
};

}  // namespace wr
