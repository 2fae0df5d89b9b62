#pragma once
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace wr {

enum class SliderDirection { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

// A value between min and max shown by a fill rectangle (anchored from the
// start edge to the value) and a handle (anchored at the value). Dragging or
// pressing on it moves the value.
class Slider : public Selectable, public IDragHandler {
  WR_COMPONENT(Slider)
 public:
  Event<float> onValueChanged;

  float MinValue() const { return minValue_; }
  float MaxValue() const { return maxValue_; }
  void SetMinValue(float v);
  void SetMaxValue(float v);
  bool WholeNumbers() const { return wholeNumbers_; }
  void SetWholeNumbers(bool on);
  SliderDirection Direction() const { return direction_; }
  void SetDirection(SliderDirection d);
  float Value() const { return value_; }
  void SetValue(float v) { Set(v, true); }
  void SetValueWithoutNotify(float v) { Set(v, false); }
  float NormalizedValue() const;
  void SetNormalizedValue(float n);

  RectTransform* FillRect() const { return fillRect_.Get(); }
  void SetFillRect(RectTransform* r);
  Image* FillImage() const;
  RectTransform* HandleRect() const { return handleRect_.Get(); }
  void SetHandleRect(RectTransform* r);

  void Start() override { UpdateVisuals(); }
  void OnPointerDown(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;

  static void DescribeFields(FieldList<Slider>& f) {
    f.Add("minValue", &Slider::minValue_)
        .Add("maxValue", &Slider::maxValue_)
        .Add("value", &Slider::value_)
        .Add("wholeNumbers", &Slider::wholeNumbers_)
        .Add("direction", &Slider::direction_)
        .Add("fillRect", &Slider::fillRect_)
        .Add("handleRect", &Slider::handleRect_);
  }

 private:
  void Set(float v, bool notify);
  float Clamp(float v) const;
  // force re-anchors even when the value moved the fill by less than a pixel.
  void UpdateVisuals(bool force = true);
  float PixelsAlongAxis() const;
  void UpdateFromPointer(PointerEventData& e);
  float minValue_ = 0;
  float maxValue_ = 1;
  float value_ = 0;
  bool wholeNumbers_ = false;
  SliderDirection direction_ = SliderDirection::LeftToRight;
  Handle<RectTransform> fillRect_;
  Handle<RectTransform> handleRect_;
  float shownNormalized_ = -1;  // the value the fill and handle are anchored at
};

// An on/off switch; the graphic (a check mark) shows while on.
class Toggle : public Selectable, public IPointerClickHandler {
  WR_COMPONENT(Toggle)
 public:
  Event<bool> onValueChanged;

  bool IsOn() const { return isOn_; }
  void SetIsOn(bool on) { Set(on, true); }
  void SetIsOnWithoutNotify(bool on) { Set(on, false); }
  Graphic* CheckGraphic() const { return graphic_.Get(); }
  void SetCheckGraphic(Graphic* g);

  void Start() override { UpdateVisuals(); }
  void OnPointerClick(PointerEventData& e) override;

  static void DescribeFields(FieldList<Toggle>& f) {
    f.Add("isOn", &Toggle::isOn_).Add("graphic", &Toggle::graphic_);
  }

 private:
  void Set(bool on, bool notify);
  void UpdateVisuals();
  bool isOn_ = true;
  Handle<Graphic> graphic_;
};

// A text entry box: holds the string and shows it in its text component.
// Typing comes from the platform's text input; the game only needs to know
// which labels belong to input fields and to read or set their text.
class InputField : public Selectable, public IPointerClickHandler {
  WR_COMPONENT(InputField)
 public:
  Event<const std::string&> onValueChanged;
  Event<const std::string&> onEndEdit;

  const std::string& GetText() const { return text_; }
  void SetText(const std::string& t);
  void SetTextWithoutNotify(const std::string& t);
  Text* TextComponent() const { return textComponent_.Get(); }
  void SetTextComponent(Text* t);
  Text* Placeholder() const { return placeholder_.Get(); }
  void SetPlaceholder(Text* t);
  int CharacterLimit() const { return characterLimit_; }
  void SetCharacterLimit(int n) { characterLimit_ = n; }
  bool IsFocused() const { return focused_; }
  void DeactivateInputField();
  // Appends typed UTF-8 text while focused.
  void AppendText(const std::string& utf8);
  void Backspace();

  void Start() override { Sync(); }
  void OnPointerClick(PointerEventData& e) override;
  // True when the label is the text or placeholder of an input field.
  static bool IsInputFieldText(const Text& text);

  static void DescribeFields(FieldList<InputField>& f) {
    f.Add("text", &InputField::text_)
        .Add("textComponent", &InputField::textComponent_)
        .Add("placeholder", &InputField::placeholder_)
        .Add("characterLimit", &InputField::characterLimit_);
  }

 private:
  void Set(const std::string& t, bool notify);
  void Sync();
  std::string text_;
  Handle<Text> textComponent_;
  Handle<Text> placeholder_;
  int characterLimit_ = 0;
  bool focused_ = false;
};

}  // namespace wr
