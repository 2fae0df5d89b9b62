#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Material.h"
#include "engine/scene/Component.h"
#include "engine/ui/text/TextLayout.h"

namespace wr {

class MeshRenderer;

// Text placed in the world (the litre label on a fuel can). Glyphs come from
// the UI's atlas; the label builds a quad mesh on a MeshRenderer beside it and
// rebuilds it only when its text, size or colour change. The text faces the
// object's -Z (toward a camera in front of it) and is readable from both sides.
class WorldText : public Component {
  WR_COMPONENT(WorldText)
 public:
  std::string text;
  std::string fontPath = "Font/DouyinSansB SDF";
  int fontSize = 48;            // rasterised pixels per em; sharper when larger
  float characterSize = 0.1f;   // world height of one em
  Color color = Color::White();
  TextAlign align = TextAlign::MiddleCenter;

  static void DescribeFields(FieldList<WorldText>& f);

  void SetText(std::string t);
  void SetColor(const Color& c);
  void Awake() override;
  void LateUpdate() override;
  // Lays out and rebuilds the mesh now (tests, tools).
  void Rebuild();
  int GlyphCount() const { return glyphCount_; }

 private:
  MeshRenderer* Renderer();
  std::string builtText_;
  int builtSize_ = -1;
  Color builtColor_ = Color::Clear();
  float builtCharSize_ = -1;
  int glyphCount_ = 0;
  std::vector<std::shared_ptr<Material>> materials_;
};

}  // namespace wr
