#pragma once
#include <string>

#include "engine/core/Handle.h"
#include "engine/scene/Engine.h"

namespace wr {

class Input;

// Developer tools, keyboard only (nothing a finger can reach):
//   F1  free-fly debug camera (WASD move, Q/E down/up, Shift fast, arrows turn)
//   F2  collider outlines
//   F3  developer overlay: fps, frame time split, draw calls
//   F4  log the object tree of the loaded scenes
//   F5  pause / resume game time (time scale 0 and back)
//   F6  cycle the time scale 1 -> 0.25 -> 4 -> 1
// F12 (screenshot) is handled by the application loop.
class DevTools : public EngineSystem {
 public:
  void OnFrameBegin() override;
  int Order() const override { return -200; }

  bool FlyCameraActive() const { return fly_.Get() != nullptr; }
  GameObject* FlyCamera() const { return fly_.Get(); }
  bool OverlayVisible() const { return overlay_; }
  // The overlay's current lines; refreshed twice a second while visible.
  const std::string& OverlayText() const { return overlayText_; }

 private:
  void ToggleFlyCamera(Engine& engine);
  void MoveFlyCamera(Input& input, float dt);
  void RefreshOverlay(Engine& engine, float dt);
  void ShowOverlay(Engine& engine);
  Handle<GameObject> fly_;
  bool overlay_ = false;
  std::string overlayText_;
  Handle<GameObject> overlayObject_;
  Handle<class Text> overlayLabel_;
  float overlayClock_ = 0;
  int overlayFrames_ = 0;
  float pausedScale_ = 1;
};

}  // namespace wr
