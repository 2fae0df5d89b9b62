#pragma once
#include "engine/ui/RectTransform.h"
#include "engine/ui/text/TextLayout.h"

namespace wr {

struct RectOffset {
  float left = 0, right = 0, top = 0, bottom = 0;
  float Horizontal() const { return left + right; }
  float Vertical() const { return top + bottom; }
  bool operator==(const RectOffset&) const = default;
  static void DescribeFields(FieldList<RectOffset>& f) {
    f.Add("left", &RectOffset::left).Add("right", &RectOffset::right).Add("top", &RectOffset::top)
        .Add("bottom", &RectOffset::bottom);
  }
};

// Overrides what layout groups read from a child. Values < 0 are unset.
class LayoutElement : public UiBehaviour {
  WR_COMPONENT(LayoutElement)
 public:
  bool ignoreLayout = false;
  float minWidth = -1, minHeight = -1;
  float preferredWidth = -1, preferredHeight = -1;
  float flexibleWidth = -1, flexibleHeight = -1;

  static void DescribeFields(FieldList<LayoutElement>& f) {
    f.Add("ignoreLayout", &LayoutElement::ignoreLayout)
        .Add("minWidth", &LayoutElement::minWidth)
        .Add("minHeight", &LayoutElement::minHeight)
        .Add("preferredWidth", &LayoutElement::preferredWidth)
        .Add("preferredHeight", &LayoutElement::preferredHeight)
        .Add("flexibleWidth", &LayoutElement::flexibleWidth)
        .Add("flexibleHeight", &LayoutElement::flexibleHeight);
  }
};

// Places its active children; children are anchored to the group's
// top-left corner and given positions (and sizes when controlled).
class LayoutGroup : public UiBehaviour {
  WR_COMPONENT(LayoutGroup)
 public:
  const RectOffset& Padding() const { return padding_; }
  void SetPadding(const RectOffset& p) { SetField(padding_, p); }
  TextAlign ChildAlignment() const { return childAlignment_; }
  void SetChildAlignment(TextAlign a) { SetField(childAlignment_, a); }

  virtual void Arrange() = 0;
  // Size the group wants on an axis (0 horizontal, 1 vertical), canvas units.
  virtual float PreferredSize(int axis) const = 0;
  virtual float MinSize(int axis) const { return PreferredSize(axis); }

  static void DescribeFields(FieldList<LayoutGroup>& f) {
    f.Add("padding", &LayoutGroup::padding_).Add("childAlignment", &LayoutGroup::childAlignment_);
  }

 protected:
  std::vector<RectTransform*> LayoutChildren() const;
  // Puts a child's top-left corner at (x, y) below/right of the group's
  // top-left corner with the given size.
  static void Place(RectTransform& child, float x, float y, float w, float h);
  float AlignmentFraction(int axis) const;  // 0 start, 0.5 centre, 1 end

  RectOffset padding_;
  TextAlign childAlignment_ = TextAlign::UpperLeft;
};

// Children in a row (horizontal) or column (vertical).
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
  WR_COMPONENT(HorizontalOrVerticalLayoutGroup)
 public:
  float Spacing() const { return spacing_; }
  void SetSpacing(float s) { SetField(spacing_, s); }
  void SetChildControl(bool width, bool height);
  void SetChildForceExpand(bool width, bool height);

  void Arrange() override;
  float PreferredSize(int axis) const override;
  float MinSize(int axis) const override;

  static void DescribeFields(FieldList<HorizontalOrVerticalLayoutGroup>& f) {
    using G = HorizontalOrVerticalLayoutGroup;
    f.Add("spacing", &G::spacing_)
        .Add("childControlWidth", &G::childControlWidth_)
        .Add("childControlHeight", &G::childControlHeight_)
        .Add("childForceExpandWidth", &G::childForceExpandWidth_)
        .Add("childForceExpandHeight", &G::childForceExpandHeight_);
  }

 protected:
  explicit HorizontalOrVerticalLayoutGroup(int mainAxis) : mainAxis_(mainAxis) {}
  float Total(int axis, bool preferred) const;
  int mainAxis_;
  float spacing_ = 0;
  bool childControlWidth_ = true;
  bool childControlHeight_ = true;
  bool childForceExpandWidth_ = true;
  bool childForceExpandHeight_ = true;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
  WR_COMPONENT(HorizontalLayoutGroup)
 public:
  HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(0) {}
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
  WR_COMPONENT(VerticalLayoutGroup)
 public:
  VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(1) {}
};

enum class GridConstraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

// Cells of one size, row by row from the top-left.
class GridLayoutGroup : public LayoutGroup {
  WR_COMPONENT(GridLayoutGroup)
 public:
  Vec2 CellSize() const { return cellSize_; }
  void SetCellSize(Vec2 s) { SetField(cellSize_, s); }
  Vec2 Spacing() const { return spacing_; }
  void SetSpacing(Vec2 s) { SetField(spacing_, s); }
  GridConstraint Constraint() const { return constraint_; }
  void SetConstraint(GridConstraint c, int count = 2);
  int ConstraintCount() const { return constraintCount_; }

  // Columns and rows for n children in the current rect.
  void GridShape(int n, int& columns, int& rows) const;
  void Arrange() override;
  float PreferredSize(int axis) const override;

  static void DescribeFields(FieldList<GridLayoutGroup>& f) {
    f.Add("cellSize", &GridLayoutGroup::cellSize_)
        .Add("spacing", &GridLayoutGroup::spacing_)
        .Add("constraint", &GridLayoutGroup::constraint_)
        .Add("constraintCount", &GridLayoutGroup::constraintCount_);
  }

 private:
  Vec2 cellSize_{100, 100};
  Vec2 spacing_{0, 0};
  GridConstraint constraint_ = GridConstraint::Flexible;
  int constraintCount_ = 2;
};

enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };

// Sizes its own rectangle to its content (a text, a layout group).
class ContentSizeFitter : public UiBehaviour {
  WR_COMPONENT(ContentSizeFitter)
 public:
  FitMode HorizontalFit() const { return horizontalFit_; }
  FitMode VerticalFit() const { return verticalFit_; }
  void SetFit(FitMode horizontal, FitMode vertical);
  void Fit();

  static void DescribeFields(FieldList<ContentSizeFitter>& f) {
    f.Add("horizontalFit", &ContentSizeFitter::horizontalFit_).Add("verticalFit", &ContentSizeFitter::verticalFit_);
  }

 private:
  FitMode horizontalFit_ = FitMode::Unconstrained;
  FitMode verticalFit_ = FitMode::Unconstrained;
};

namespace layout {
// What layout reads from a rectangle: its layout group, else its graphic,
// overridden by a LayoutElement. axis 0 = width, 1 = height.
float Preferred(const RectTransform& rect, int axis);
float Min(const RectTransform& rect, int axis);
float Flexible(const RectTransform& rect, int axis);
// Fitters then groups, top-down over the subtree; then every rectangle's
// Transform is synced to its fields.
void Apply(RectTransform& root);
}  // namespace layout

}  // namespace wr
