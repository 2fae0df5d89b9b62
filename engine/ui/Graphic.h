#pragma once
#include <cstdint>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"

namespace wr {

class UiSystem;

// A vertex in the graphic's local rect space (canvas units, y up).
struct UiLocalVertex {
  Vec2 pos{0};
  Vec2 uv{0};
  Color color;
};

// Geometry sharing one texture; texture == nullptr draws plain white.
struct UiMeshPart {
  const Texture* texture = nullptr;
  bool coverageAlpha = false;
  std::vector<UiLocalVertex> vertices;
  std::vector<uint32_t> indices;
  // p0 lower-left, p1 upper-right; uv0 belongs to p0, uv1 to p1.
  void AddQuad(Vec2 p0, Vec2 p1, Vec2 uv0, Vec2 uv1, const Color& c);
};

struct UiMesh {
  std::vector<UiMeshPart> parts;  // drawn in order
  UiMeshPart& PartFor(const Texture* texture, bool coverageAlpha);
  void Clear() { parts.clear(); }
};

// Something that draws into its rectangle: colour, tap target flag, mesh.
class Graphic : public UiBehaviour {
  WR_COMPONENT(Graphic)
 public:
  const Color& GetColor() const { return color_; }
  // A colour only repaints the graphic's own vertices: nothing moves.
  void SetColor(const Color& c) { SetContentField(color_, c); }
  // A tap target catches taps inside its rectangle whatever its alpha.
  bool RaycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool on) { SetField(raycastTarget_, on); }
  // Name of a render material the lead's renderer may apply; empty = default UI.
  const std::string& MaterialName() const { return material_; }
  void SetMaterialName(const std::string& m) { SetField(material_, m); }

  // The mesh for the current rect, rebuilt only when something it depends on changed.
  const UiMesh& Mesh(UiSystem* system);
  // Bumped each time Mesh() builds the mesh anew.
  uint64_t MeshVersion() const { return meshVersion_; }
  // Runtime multiplier from a selectable's colour transition; not cloned.
  const Color& Tint() const { return tint_; }
  void SetTint(const Color& c) { SetContentField(tint_, c); }

  // Preferred size for layout groups and size fitters, canvas units; -1 = none.
  virtual float PreferredWidth() const { return -1; }
  virtual float PreferredHeight() const { return -1; }

  static void DescribeFields(FieldList<Graphic>& f) {
    f.Add("color", &Graphic::color_).Add("raycastTarget", &Graphic::raycastTarget_).Add("material", &Graphic::material_);
  }

 protected:
  virtual void PopulateMesh(UiMesh& mesh, const UiRect& rect, UiSystem* system) = 0;
  // Extra key for the mesh cache (the text atlas generation, a sprite's revision).
  virtual uint64_t MeshKey() const { return 0; }

 private:
  Color color_ = Color::White();
  bool raycastTarget_ = true;
  std::string material_;
  Color tint_ = Color::White();
  UiMesh mesh_;
  uint64_t meshRevision_ = 0;
  uint64_t meshVersion_ = 0;
  uint64_t meshKey_ = 0;
  UiRect meshRect_{};
  bool meshValid_ = false;
};

// Post-processing of a graphic's mesh on the same object (shadow, outline).
class MeshEffect : public UiBehaviour {
  WR_COMPONENT(MeshEffect)
 public:
  virtual void ModifyMesh(UiMesh& mesh) const = 0;
  void OnEnable() override;
  void OnDisable() override;

 protected:
  void EffectChanged();  // marks the sibling graphic so its mesh is rebuilt
};

// A copy of the mesh drawn beneath it, offset and tinted.
class Shadow : public MeshEffect {
  WR_COMPONENT(Shadow)
 public:
  const Color& EffectColor() const { return effectColor_; }
  void SetEffectColor(const Color& c);
  Vec2 EffectDistance() const { return effectDistance_; }
  void SetEffectDistance(Vec2 d);  // canvas units, y up
  void ModifyMesh(UiMesh& mesh) const override;

  static void DescribeFields(FieldList<Shadow>& f) {
    f.Add("effectColor", &Shadow::effectColor_).Add("effectDistance", &Shadow::effectDistance_);
  }

 protected:
  void AppendCopies(UiMesh& mesh, const std::vector<Vec2>& offsets) const;
  Color effectColor_ = Color(0, 0, 0, 0.5f);
  Vec2 effectDistance_{1, -1};
};

// Four shadow copies around the mesh; effectDistance is the outline width.
class Outline : public Shadow {
  WR_COMPONENT(Outline)
 public:
  void ModifyMesh(UiMesh& mesh) const override;
};

}  // namespace wr
