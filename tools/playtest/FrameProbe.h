#pragma once

namespace wr {
class Engine;
}

namespace wr::playtest {

// Measures the UI system's share of a frame (pointer routing at frame start,
// layout and batching in the render phase) with marker systems ordered just
// before and after it, so `bench` can report UI and render separately.
class FrameProbe {
 public:
  // Adds the markers to the engine (which owns them); nullptr when the engine has no UI system.
  static FrameProbe* Install(Engine& engine);
  double UiSeconds() const { return ui_; }

  // Marker side.
  void Begin();
  void End();
  void NewFrame() { ui_ = 0; }

 private:
  double ui_ = 0;
  double start_ = 0;
};

}  // namespace wr::playtest
