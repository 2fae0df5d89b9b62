// Renders real frames offscreen (Mesa's software GLES) and checks that text
// glyphs land where the layout puts them, for a HUD label and a world label.
#include <gtest/gtest.h>

#include "engine/app/Application.h"
#include "engine/render/components/Camera.h"
#include "engine/render/components/RenderSystem.h"
#include "engine/scene/Engine.h"
#include "engine/ui/UiBuild.h"
#include "engine/ui/WorldText.h"

namespace wr {
namespace {

// A view of a captured frame: it does not own the bytes, so the capture buffer must outlive it.
struct Pixels {
  const std::vector<uint8_t>* rgba;
  int w, h;
  // Brightest channel sum over a box given in pixels from the top-left.
  int MaxBrightness(int x0, int y0, int x1, int y1) const {
    // The result runs from 0 to 765, with alpha left out. The box is clipped to the image, and one
    // with no pixels inside gives 0.
    int best = 0;
    for (int y = std::max(0, y0); y < std::min(h, y1); ++y)
      for (int x = std::max(0, x0); x < std::min(w, x1); ++x) {
        const uint8_t* p = &(*rgba)[(static_cast<size_t>(y) * w + x) * 4];
        best = std::max(best, p[0] + p[1] + p[2]);
      }
    return best;
  }
};

class TextImage : public ::testing::Test {
 protected:
  // Starts the app with a scene holding a camera plus whatever build adds, then captures one frame
  // into px_. The scene callback keeps its own copy of build.
  void Start(std::function<void(Scene&)> build) {
    AppConfig config;
    config.platform.mode = PlatformConfig::Offscreen;
    config.platform.width = 640;
    config.platform.height = 360;
    config.fixedFrameTime = 1.0f / 60;
    config.dataFolder = ::testing::TempDir() + "/wr-text-image";
    config.firstScene = "Text";
    app_ = std::make_unique<Application>(config, [build](Application& a) {
      a.GetEngine().Scenes().RegisterScene("Text", [build](Scene& s) {
        GameObject* cam = s.CreateObject("Camera");
        auto* c = cam->AddComponent<Camera>();
        // As plain 8-bit values this background sums to about 46, below the 100 and 120 limits the
        // tests use for empty areas.
        c->backgroundColor = Color(0.05f, 0.05f, 0.08f, 1);
        build(s);
      });
    });
    ASSERT_TRUE(app_->Start());
    // GTEST_SKIP returns from Start only, so each test checks IsSkipped() before it reads px_.
    if (!app_->GetPlatform().HasGlContext()) GTEST_SKIP() << "no offscreen GLES context on this machine";
    for (int i = 0; i < 3; ++i) app_->Frame();
    // The request comes before the frame it captures, so one more Frame() has to run before the
    // pixels are read.
    app_->Render()->RequestCapture();
    app_->Frame();
    ASSERT_TRUE(app_->Render()->HasCapture());
    px_ = {&app_->Render()->Capture(), app_->Render()->CaptureWidth(), app_->Render()->CaptureHeight()};
  }
  std::unique_ptr<Application> app_;
  Pixels px_{};
};

TEST_F(TextImage, HudLabelGlyphsAreInsideTheirRectAndNowhereElse) {
  Text* label = nullptr;
  Start([&](Scene& s) {
    Canvas* canvas = ui_build::CreateCanvas(s, "Canvas");
    label = ui_build::CreateText(canvas->gameObject(), "Title", "荒原公路", 96, Vec2(600, 160));
    label->SetColor(Color::White());
    label->SetAlignment(TextAlign::MiddleCenter);
  });
  if (IsSkipped()) return;
  // The canvas scales 1920x1080 to 640x360 (factor 1/3): the 600x160 box sits at the centre.
  int cx = px_.w / 2, cy = px_.h / 2;
  // At factor 1/3 the box is 200 x 53 pixels, hence 100 and 27 either side of the centre. A sum
  // above 600 out of 765 needs a nearly white pixel.
  EXPECT_GT(px_.MaxBrightness(cx - 100, cy - 27, cx + 100, cy + 27), 600) << "white glyph pixels in the box";
  // The empty bands start 40 pixels from the centre, about 13 beyond the box edge, and the left
  // one stops 20 pixels short of it.
  EXPECT_LT(px_.MaxBrightness(0, 0, px_.w, cy - 40), 120) << "nothing above the label";
  EXPECT_LT(px_.MaxBrightness(0, cy + 40, px_.w, px_.h), 120) << "nothing below the label";
  EXPECT_LT(px_.MaxBrightness(0, 0, cx - 120, px_.h), 120) << "nothing left of the text";
}

TEST_F(TextImage, WorldLabelDrawsChineseGlyphsInFrontOfTheCamera) {
  Start([](Scene& s) {
    GameObject* label = s.CreateObject("Label");
    // The camera keeps its default transform, so the label sits 4 units along z from it.
    label->transform().SetPosition({0, 0, 4});
    auto* t = label->AddComponent<WorldText>();
    t->text = "汽油";
    t->characterSize = 1.0f;
    t->color = Color(1, 1, 0, 1);
  });
  if (IsSkipped()) return;
  int cx = px_.w / 2, cy = px_.h / 2;
  // Yellow has no blue, so its sum peaks at 510; the limit is therefore 400 and not the 600 used
  // for white.
  EXPECT_GT(px_.MaxBrightness(cx - 60, cy - 40, cx + 60, cy + 40), 400) << "yellow glyphs at the centre";
  EXPECT_LT(px_.MaxBrightness(0, 0, px_.w, 60), 100) << "the top band stays clear";
  EXPECT_LT(px_.MaxBrightness(0, 0, 120, px_.h), 100) << "the left band stays clear";
}

}  // namespace
}  // namespace wr
