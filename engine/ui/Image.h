#pragma once
#include <memory>

#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace wr {

enum class ImageType { Simple = 0, Sliced = 1 };

// A sprite (or plain colour without one) stretched over the rectangle.
// Sliced keeps the sprite's borders at their size and stretches the middle.
class Image : public Graphic {
  WR_COMPONENT(Image)
 public:
  // The sprite is kept by pointer; its resource path (when it has one) is
  // the field, so that clones find the same sprite.
  void SetSprite(std::shared_ptr<Sprite> sprite);
  void SetSpritePath(const std::string& path);
  const std::shared_ptr<Sprite>& GetSprite() const;
  ImageType GetType() const { return type_; }
  void SetType(ImageType t) { SetField(type_, t); }
  bool PreserveAspect() const { return preserveAspect_; }
  void SetPreserveAspect(bool on) { SetField(preserveAspect_, on); }
  bool FillCenter() const { return fillCenter_; }
  void SetFillCenter(bool on) { SetField(fillCenter_, on); }
  // Scales sliced borders: 2 draws them half as wide.
  void SetPixelsPerUnitMultiplier(float m) { SetField(pixelsPerUnitMultiplier_, m); }

  float PreferredWidth() const override;
  float PreferredHeight() const override;

  static void DescribeFields(FieldList<Image>& f) {
    f.Add("sprite", &Image::spritePath_)
        .Add("type", &Image::type_)
        .Add("preserveAspect", &Image::preserveAspect_)
        .Add("fillCenter", &Image::fillCenter_)
        .Add("pixelsPerUnitMultiplier", &Image::pixelsPerUnitMultiplier_);
  }

 protected:
  void PopulateMesh(UiMesh& mesh, const UiRect& rect, UiSystem* system) override;
  uint64_t MeshKey() const override;

 private:
  void AddSliced(UiMeshPart& part, const UiRect& r) const;
  std::string spritePath_;
  ImageType type_ = ImageType::Simple;
  bool preserveAspect_ = false;
  bool fillCenter_ = true;
  float pixelsPerUnitMultiplier_ = 1.0f;
  mutable std::shared_ptr<Sprite> sprite_;
  mutable std::string resolvedPath_;
};

}  // namespace wr
