/*
 * Times the UI system with one marker system ordered before it and one after it. Time from frame
 * begin and from rendering adds up in ui_, which the opening marker resets when a frame starts.
 * Install returns null and adds nothing without WR_PLAYTEST_UI or a UI system.
 */
#include "tools/playtest/FrameProbe.h"

#include <chrono>
#include <memory>

#include "engine/scene/Engine.h"
#ifdef WR_PLAYTEST_UI
#include "engine/ui/UiSystem.h"
#endif

namespace wr::playtest {
namespace {

// A steady clock is never set back, so a difference cannot be negative.
double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

class Marker : public EngineSystem {
 public:
  Marker(FrameProbe* probe, bool opens, int order, std::unique_ptr<FrameProbe> owned = nullptr)
      : probe_(probe), opens_(opens), order_(order), owned_(std::move(owned)) {}
  void OnFrameBegin() override {
    if (opens_) probe_->NewFrame();
    Mark();
  }
  void OnRender() override { Mark(); }
  int Order() const override { return order_; }

 private:
  void Mark() { opens_ ? probe_->Begin() : probe_->End(); }
  FrameProbe* probe_;
  bool opens_;
  int order_;
  std::unique_ptr<FrameProbe> owned_;
};

}  // namespace

void FrameProbe::Begin() { start_ = Now(); }
// Adds instead of assigning, because a frame has two measured spans.
void FrameProbe::End() { ui_ += Now() - start_; }

FrameProbe* FrameProbe::Install(Engine& engine) {
#ifdef WR_PLAYTEST_UI
  UiSystem* ui = engine.System<UiSystem>();
  if (!ui) return nullptr;
  auto probe = std::make_unique<FrameProbe>();
  FrameProbe* raw = probe.get();
  // Systems run by ascending order within a phase; ties keep insertion order,
  // so the markers sit one step outside the UI system.
  engine.AddSystem(std::make_unique<Marker>(raw, true, ui->Order() - 1, std::move(probe)));
  // Only the opening marker owns the probe; this one borrows it.
  engine.AddSystem(std::make_unique<Marker>(raw, false, ui->Order() + 1));
  return raw;
#else
  (void)engine;
  return nullptr;
#endif
}

}  // namespace wr::playtest
