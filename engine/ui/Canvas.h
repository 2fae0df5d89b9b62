#pragma once
#include "engine/ui/UiBehaviour.h"
#include "engine/ui/UiCamera.h"

namespace wr {

enum class CanvasRenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1 };
enum class CanvasScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };

// A tree of widgets drawn together. A root canvas (no canvas above it) owns
// the layout: its rect is the screen (or camera viewport) divided by the
// scale factor, pivot centred. In overlay mode world space is screen pixels
// with the origin bottom-left; in camera mode the canvas sits on a plane
// `planeDistance` in front of the camera and fills its view.
// Nested canvases are plain groups drawn in tree order with their root.
class Canvas : public UiBehaviour {
  WR_COMPONENT(Canvas)
 public:
  CanvasRenderMode RenderMode() const { return renderMode_; }
  void SetRenderMode(CanvasRenderMode m) { SetField(renderMode_, m); }
  int SortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order) { SetField(sortingOrder_, order); }
  CanvasScaleMode ScaleMode() const { return scaleMode_; }
  void SetScaleMode(CanvasScaleMode m) { SetField(scaleMode_, m); }
  Vec2 ReferenceResolution() const { return referenceResolution_; }
  void SetReferenceResolution(Vec2 r) { SetField(referenceResolution_, r); }
  // 0 matches width, 1 height; 0.5 blends them in log space.
  float MatchWidthOrHeight() const { return matchWidthOrHeight_; }
  void SetMatchWidthOrHeight(float m) { SetField(matchWidthOrHeight_, m); }
  void SetConstantScaleFactor(float s) { SetField(constantScaleFactor_, s); }
  float PlaneDistance() const { return planeDistance_; }
  void SetPlaneDistance(float d) { SetField(planeDistance_, d); }

  // Camera mode only; without one the canvas draws as an overlay.
  void SetWorldCamera(const UiCamera& camera);
  void ClearWorldCamera();
  const UiCamera* WorldCamera() const { return hasCamera_ && renderMode_ == CanvasRenderMode::ScreenSpaceCamera ? &camera_ : nullptr; }

  bool IsRootCanvas() const;
  Canvas* RootCanvas();
  // Scale factor for a screen (or viewport) of this many pixels.
  float ComputeScaleFactor(Vec2 screenPixels) const;
  // Values from the last layout of this root canvas.
  float ScaleFactor() const { return scaleFactor_; }
  Vec2 ScreenSize() const { return screenSize_; }

  // Places the root canvas for a screen of this size (pixels); the UI system
  // calls it before each layout.
  void ApplyScreen(Vec2 screenPixels);

  // The nearest canvas at or above the object, inactive objects included.
  static Canvas* FindFor(const GameObject& object);

  static void DescribeFields(FieldList<Canvas>& f) {
    f.Add("renderMode", &Canvas::renderMode_)
        .Add("sortingOrder", &Canvas::sortingOrder_)
        .Add("scaleMode", &Canvas::scaleMode_)
        .Add("referenceResolution", &Canvas::referenceResolution_)
        .Add("matchWidthOrHeight", &Canvas::matchWidthOrHeight_)
        .Add("scaleFactor", &Canvas::constantScaleFactor_)
        .Add("planeDistance", &Canvas::planeDistance_);
  }

  void OnEnable() override;

 private:
  CanvasRenderMode renderMode_ = CanvasRenderMode::ScreenSpaceOverlay;
  int sortingOrder_ = 0;
  CanvasScaleMode scaleMode_ = CanvasScaleMode::ScaleWithScreenSize;
  Vec2 referenceResolution_{1920, 1080};
  float matchWidthOrHeight_ = 0.5f;
  float constantScaleFactor_ = 1.0f;
  float planeDistance_ = 100.0f;
  UiCamera camera_;
  bool hasCamera_ = false;
  float scaleFactor_ = 1.0f;
  Vec2 screenSize_{1920, 1080};
};

}  // namespace wr
