#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace wr {
class Button;
class Canvas;
class GameObject;
class Image;
class RectTransform;
class Sprite;
class Text;
}  // namespace wr

namespace game {

// The tutorial's screen layer on the play HUD: one instruction card at the
// top centre with an optional button, pulsing rings over on-screen controls
// and a bobbing arrow over a world point or a HUD element. It decides
// nothing: the director calls Show every frame and sets the rings.
class TutorialOverlay : public wr::Component {
  WR_COMPONENT(TutorialOverlay)
 public:
  // Canvas units.
  static constexpr float HorizontalPadding = 48;
  static constexpr float TopMargin = 64;
  static constexpr float VerticalPadding = 32;
  static constexpr float ButtonGap = 16;
  static constexpr float ButtonHeight = 72;
  // Space kept between the card and the HUD's vitals or pause button.
  static constexpr float HudClearance = 12;

  static constexpr const char* kFontPath = "Font/DouyinSansB SDF";
  static constexpr const char* kMarkerSprite = "textures/Map_Marker";
  static constexpr const char* kMarkerMaterial = "UI/TutorialMarkerTint";

  wr::Handle<wr::GameObject> card;
  wr::Handle<wr::RectTransform> rootRect;
  wr::Handle<wr::RectTransform> cardRect;
  wr::Handle<wr::RectTransform> textRect;
  wr::Handle<wr::RectTransform> buttonRect;
  wr::Handle<wr::Text> label;
  wr::Handle<wr::Button> acknowledge;
  wr::Handle<wr::Text> acknowledgeLabel;
  wr::Handle<wr::RectTransform> targetMarker;
  wr::Handle<wr::Canvas> canvas;
  std::string lastMessage;
  int lastButtonMode = -1;  // 0 no button, 1 acknowledge, 2 quick assembly
  bool quickAssemblyVisible = false;
  wr::Vec2 lastCanvasSize{-1};
  float cardTop = TopMargin;  // lower than TopMargin while advert buttons sit above the card
  struct Ring {
    wr::Handle<wr::RectTransform> control;
    wr::Handle<wr::Image> image;
  };
  std::vector<Ring> highlights;
  std::shared_ptr<wr::Sprite> highlightCircle;
  std::shared_ptr<wr::Sprite> highlightGas;
  std::shared_ptr<wr::Sprite> highlightBrake;
  std::shared_ptr<wr::Sprite> highlightCamera;
  std::function<void()> onAcknowledge;
  std::function<void()> onQuickAssemble;

  // Builds the overlay on the play HUD (the canvas above the "Pause" button);
  // null, with an error line, when the canvas, the font or the arrow sprite
  // is missing.
  static TutorialOverlay* Create(std::function<void()> onAcknowledge, std::function<void()> onQuickAssemble);

  // worldMarker: where the arrow points; without it the arrow floats 0.8 m
  // above the target (or on the centre of a HUD target).
  void Show(const std::string& message, bool canAcknowledge, bool visible, wr::GameObject* target,
            bool canQuickAssemble, std::optional<wr::Vec3> worldMarker);
  void SetHighlights(const std::vector<wr::GameObject*>& targets);
  void SetGasHighlight(wr::GameObject* target);
  void SetBrakeHighlight(wr::GameObject* target);
  void SetCameraHighlight(wr::GameObject* target);

  // The card's measured layout for a root of `root` canvas units.
  // measure(width) is the text's preferred size wrapped at that width.
  // clearHalfWidth limits the card's half width so it stays off the HUD's
  // corner widgets (unlimited when not positive).
  struct CardLayout {
    wr::Vec2 cardSize{0};
    wr::Vec2 textSize{0};
  };
  // top: the distance from the root's top edge to the card's.
  static CardLayout Layout(wr::Vec2 root, int buttonMode, const std::function<wr::Vec2(float)>& measure,
                           float clearHalfWidth = 0, float top = TopMargin);

  bool CardVisible() const;
  bool ArrowVisible() const;

  void Update() override;
  void OnDestroy() override;

  static void DescribeFields(wr::FieldList<TutorialOverlay>& f);

 private:
  void LayoutCard(const std::string& message, int buttonMode);
  void PlaceArrow(wr::GameObject& target, std::optional<wr::Vec3> worldMarker);
  void HideArrow();
  void UpdateRings(const std::shared_ptr<wr::Sprite>& mask, bool sliced, const std::vector<wr::GameObject*>& targets);
  // Half the width of the band at the top between the vitals and the pause button.
  float ClearHalfWidth() const;
  // Where the card's top edge must go so that it clears the advert buttons
  // of the top row that share its columns, for a card this wide.
  float TopBelowAdverts(float cardWidth) const;
  void OnButton();
};

}  // namespace game
