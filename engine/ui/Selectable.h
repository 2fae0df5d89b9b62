#pragma once
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"

namespace wr {

enum class Transition { None = 0, ColorTint = 1 };

struct ColorBlock {
  Color normalColor = Color::White();
  Color highlightedColor = Color(0.96f, 0.96f, 0.96f, 1);
  Color pressedColor = Color(0.78f, 0.78f, 0.78f, 1);
  Color disabledColor = Color(0.78f, 0.78f, 0.78f, 0.5f);
  float colorMultiplier = 1.0f;
  bool operator==(const ColorBlock&) const = default;
  static void DescribeFields(FieldList<ColorBlock>& f) {
    f.Add("normalColor", &ColorBlock::normalColor)
        .Add("highlightedColor", &ColorBlock::highlightedColor)
        .Add("pressedColor", &ColorBlock::pressedColor)
        .Add("disabledColor", &ColorBlock::disabledColor)
        .Add("colorMultiplier", &ColorBlock::colorMultiplier);
  }
};

// A widget the player presses: interactable flag, target graphic and its
// colour tint per state. The tint multiplies the target graphic's own colour.
class Selectable : public UiBehaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
  WR_COMPONENT(Selectable)
 public:
  enum class State { Normal, Highlighted, Pressed, Disabled };

  bool Interactable() const { return interactable_; }
  void SetInteractable(bool on);
  // Interactable and not switched off by a canvas group above.
  bool IsInteractable() const;
  Graphic* TargetGraphic() const;
  void SetTargetGraphic(Graphic* g);
  Transition GetTransition() const { return transition_; }
  void SetTransition(Transition t);
  const ColorBlock& Colors() const { return colors_; }
  void SetColors(const ColorBlock& c);
  State CurrentState() const;
  // Tint to apply to the target graphic now.
  Color TintColor() const;
  bool IsPressed() const { return pressCount_ > 0; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnPointerEnter(PointerEventData& e) override;
  void OnPointerExit(PointerEventData& e) override;

  static void DescribeFields(FieldList<Selectable>& f) {
    f.Add("interactable", &Selectable::interactable_)
        .Add("targetGraphic", &Selectable::targetGraphic_)
        .Add("transition", &Selectable::transition_)
        .Add("colors", &Selectable::colors_);
  }

 protected:
  virtual void OnPressBegin(PointerEventData&) {}
  virtual void OnPressEnd(PointerEventData&) {}
  virtual void OnReleaseAll() {}

 private:
  bool interactable_ = true;
  Handle<Graphic> targetGraphic_;
  Transition transition_ = Transition::ColorTint;
  ColorBlock colors_;
  int pressCount_ = 0;  // fingers holding it
  bool hovered_ = false;
};

// A tap button. onClick fires on release over the same button. With a
// virtual key set, the key is held in Input for exactly as long as a finger
// holds the button (the on-screen action buttons).
class Button : public Selectable, public IPointerClickHandler {
  WR_COMPONENT(Button)
 public:
  Event<> onClick;

  const std::string& VirtualKey() const { return virtualKey_; }
  void SetVirtualKey(const std::string& name);

  void OnPointerClick(PointerEventData& e) override;
  void OnDestroy() override;

  static void DescribeFields(FieldList<Button>& f) { f.Add("virtualKey", &Button::virtualKey_); }

 protected:
  void OnPressBegin(PointerEventData& e) override;
  void OnPressEnd(PointerEventData& e) override;
  void OnReleaseAll() override;

 private:
  void SetKeyHeld(bool held);
  std::string virtualKey_;
  std::string heldKey_;
  int sourceId_ = 0;
};

}  // namespace wr
