/*
 * Sizes and places the children of layout groups and fits rects to their content. Apply walks the
 * tree from the top: a rect is first fitted, then its group arranges the children, then each child
 * is handled in the same way, so a parent's size is settled before it is shared out. Sizes are
 * asked for in the other direction, as layout::Preferred on a group measures its children, which
 * may be groups too. Axis 0 is horizontal and 1 vertical throughout, which lets one routine serve
 * rows and columns.
 */
#include "engine/ui/Layout.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Graphic.h"

namespace wr {

namespace {
float PadStart(const RectOffset& p, int axis) { return axis == 0 ? p.left : p.top; }
float PadTotal(const RectOffset& p, int axis) { return axis == 0 ? p.Horizontal() : p.Vertical(); }
// A disabled element counts as absent, so its sizes and its ignoreLayout flag have no effect.
LayoutElement* ElementOf(const RectTransform& r) {
  auto* e = r.GetComponent<LayoutElement>();
  return e && e->Enabled() ? e : nullptr;
}
LayoutGroup* GroupOf(const RectTransform& r) {
  auto* g = r.GetComponent<LayoutGroup>();
  return g && g->Enabled() ? g : nullptr;
}
}  // namespace

// ---- LayoutGroup --------------------------------------------------------------
std::vector<RectTransform*> LayoutGroup::LayoutChildren() const {
  std::vector<RectTransform*> out;
  for (auto& child : gameObject().Children()) {
    // Inactive children take no slot, so the others close up. ActiveSelf leaves the state of the
    // parents out of it.
    if (!child->ActiveSelf()) continue;
    auto* rt = child->GetComponent<RectTransform>();
    if (!rt) continue;
    if (LayoutElement* e = ElementOf(*rt); e && e->ignoreLayout) continue;
    out.push_back(rt);
  }
  return out;
}

// Takes x and y as the distance from the parent's top-left corner to the child's, y downwards.
// Anchoring to (0, 1) makes that corner the origin, and the pivot terms move from the child's
// corner to its pivot. With a centred pivot, x 10, y 20 and size 100x40 give the anchored position
// (60, -40).
void LayoutGroup::Place(RectTransform& child, float x, float y, float w, float h) {
  Vec2 pivot = child.Pivot();
  child.SetAnchors(Vec2(0, 1), Vec2(0, 1));
  child.SetSizeDelta(Vec2(w, h));
  child.SetAnchoredPosition(Vec2(x + pivot.x * w, -(y + (1 - pivot.y) * h)));
}

float LayoutGroup::AlignmentFraction(int axis) const {
  // The value is read as a cell of a 3x3 table, row by row. 5 is column 2 and row 1, so the
  // fractions are 1 horizontally and 0.5 vertically.
  int i = static_cast<int>(childAlignment_);
  return axis == 0 ? (i % 3) * 0.5f : (i / 3) * 0.5f;
}

// ---- Horizontal / vertical ------------------------------------------------------
void HorizontalOrVerticalLayoutGroup::SetChildControl(bool width, bool height) {
  SetField(childControlWidth_, width);
  SetField(childControlHeight_, height);
}
void HorizontalOrVerticalLayoutGroup::SetChildForceExpand(bool width, bool height) {
  SetField(childForceExpandWidth_, width);
  SetField(childForceExpandHeight_, height);
}

// Adds the children up along the main axis and takes the largest across it. Children of 50 and 70
// with spacing 10 and no padding need 130 along the main axis and 70 across, if they are square.
// An axis the group does not control uses the children's present size.
float HorizontalOrVerticalLayoutGroup::Total(int axis, bool preferred) const {
  auto children = LayoutChildren();
  bool control = axis == 0 ? childControlWidth_ : childControlHeight_;
  float total = 0;
  for (RectTransform* c : children) {
    float s = control ? (preferred ? layout::Preferred(*c, axis) : layout::Min(*c, axis)) : c->Rect().Size()[axis];
    if (axis == mainAxis_) total += s;
    else total = std::max(total, s);
  }
  // Spacing lies between children only, so n children have n - 1 gaps.
  if (axis == mainAxis_ && children.size() > 1) total += spacing_ * static_cast<float>(children.size() - 1);
  return total + PadTotal(padding_, axis);
}

float HorizontalOrVerticalLayoutGroup::PreferredSize(int axis) const { return Total(axis, true); }
float HorizontalOrVerticalLayoutGroup::MinSize(int axis) const { return Total(axis, false); }

void HorizontalOrVerticalLayoutGroup::Arrange() {
  RectTransform* self = rectTransform();
  if (!self) return;
  auto children = LayoutChildren();
  if (children.empty()) return;
  const int main = mainAxis_, cross = 1 - mainAxis_;
  const bool control[2] = {childControlWidth_, childControlHeight_};
  const bool expand[2] = {childForceExpandWidth_, childForceExpandHeight_};
  const Vec2 size = self->Rect().Size();
  const float availMain = size[main] - PadTotal(padding_, main);
  const float availCross = size[cross] - PadTotal(padding_, cross);
  const size_t n = children.size();

  std::vector<float> sizes(n), weights(n);
  float total = spacing_ * static_cast<float>(n - 1), weightSum = 0;
  for (size_t i = 0; i < n; ++i) {
    sizes[i] = control[main] ? layout::Preferred(*children[i], main) : children[i]->Rect().Size()[main];
    float flex = layout::Flexible(*children[i], main);
    // An explicit positive flexible size wins; force-expand gives the rest weight 1. Weight 0
    // keeps a child out of the sharing.
    weights[i] = flex > 0 ? flex : expand[main] ? 1.0f : 0.0f;
    weightSum += weights[i];
    total += sizes[i];
  }
  float leftover = availMain - total;
  // A slot is the room a child is given, its size the part it fills. The two differ only when the
  // group does not control the main axis.
  std::vector<float> slots = sizes;
  if (leftover > 0 && weightSum > 0) {
    for (size_t i = 0; i < n; ++i) {
      // With 400 available, two children of 100, spacing 20 and weights 1 and 2, the leftover 180
      // splits into 60 and 120, so the slots are 160 and 220.
      float extra = leftover * weights[i] / weightSum;
      slots[i] += extra;
      if (control[main]) sizes[i] += extra;
    }
    // The free space is used up by the slots, so the alignment below must not shift the row as
    // well.
    leftover = 0;
  }
  // Space nobody took moves the whole run by the alignment. A negative leftover counts as 0, so
  // children that do not fit start at the padding and run over the far end.
  float pos = PadStart(padding_, main) + std::max(leftover, 0.0f) * AlignmentFraction(main);
  for (size_t i = 0; i < n; ++i) {
    RectTransform& c = *children[i];
    float crossSize = c.Rect().Size()[cross];
    if (control[cross]) {
      float flex = layout::Flexible(c, cross);
      // A stretched child fills the cross space but does not go below its minimum; the others take
      // their preferred size.
      crossSize = expand[cross] || flex > 0 ? std::max(availCross, layout::Min(c, cross)) : layout::Preferred(c, cross);
    }
    float crossPos = PadStart(padding_, cross) + (availCross - crossSize) * AlignmentFraction(cross);
    // A child smaller than its slot is aligned within it. With equal size and slot this adds
    // nothing.
    float mainPos = pos + (slots[i] - sizes[i]) * AlignmentFraction(main);
    Vec2 p(0), s(0);
    p[main] = mainPos;
    p[cross] = crossPos;
    s[main] = sizes[i];
    s[cross] = crossSize;
    Place(c, p.x, p.y, s.x, s.y);
    pos += slots[i] + spacing_;
  }
}

// ---- Grid -----------------------------------------------------------------------
void GridLayoutGroup::SetConstraint(GridConstraint c, int count) {
  SetField(constraint_, c);
  SetField(constraintCount_, std::max(count, 1));
}

void GridLayoutGroup::GridShape(int n, int& columns, int& rows) const {
  // An empty grid is shaped like one with a single cell, which keeps the divisions below valid.
  n = std::max(n, 1);
  int count = std::max(constraintCount_, 1);
  if (constraint_ == GridConstraint::FixedColumnCount) {
    columns = count;
    // Rounds up: 7 children in 3 columns need (7 + 2) / 3 = 3 rows.
    rows = (n + columns - 1) / columns;
  } else if (constraint_ == GridConstraint::FixedRowCount) {
    rows = count;
    columns = (n + rows - 1) / rows;
  } else {
    RectTransform* self = rectTransform();
    float width = self ? self->Rect().width - padding_.Horizontal() : 0;
    // One spacing is added to the width because the last column has none after it. Cells of 100
    // with spacing 10 in a width of 320 give 330 / 110 = 3 columns. The small extra term keeps
    // rounding noise from losing a column that just fits.
    columns = std::max(1, static_cast<int>(std::floor((width + spacing_.x + 1e-3f) / (cellSize_.x + spacing_.x))));
    // No more columns than children, so that a short row is aligned by its real width.
    columns = std::min(columns, n);
    rows = (n + columns - 1) / columns;
  }
}

void GridLayoutGroup::Arrange() {
  RectTransform* self = rectTransform();
  if (!self) return;
  auto children = LayoutChildren();
  if (children.empty()) return;
  int cols = 1, rows = 1;
  GridShape(static_cast<int>(children.size()), cols, rows);
  Vec2 size = self->Rect().Size();
  // The size of the whole grid without padding. The block is aligned as one piece, so a last row
  // that is not full starts at the block's left edge.
  Vec2 block(cols * cellSize_.x + (cols - 1) * spacing_.x, rows * cellSize_.y + (rows - 1) * spacing_.y);
  Vec2 start(padding_.left + (size.x - padding_.Horizontal() - block.x) * AlignmentFraction(0),
             padding_.top + (size.y - padding_.Vertical() - block.y) * AlignmentFraction(1));
  for (size_t i = 0; i < children.size(); ++i) {
    // Cells fill row by row from the top-left, also when the row count is the fixed one.
    int col = static_cast<int>(i) % cols, row = static_cast<int>(i) / cols;
    Place(*children[i], start.x + col * (cellSize_.x + spacing_.x), start.y + row * (cellSize_.y + spacing_.y),
          cellSize_.x, cellSize_.y);
  }
}

float GridLayoutGroup::PreferredSize(int axis) const {
  int cols = 1, rows = 1;
  // Without a fixed count the shape comes from the current rect width, so the preferred height
  // depends on that width too.
  GridShape(static_cast<int>(LayoutChildren().size()), cols, rows);
  if (axis == 0) return padding_.Horizontal() + cols * cellSize_.x + (cols - 1) * spacing_.x;
  return padding_.Vertical() + rows * cellSize_.y + (rows - 1) * spacing_.y;
}

// ---- ContentSizeFitter ------------------------------------------------------------
void ContentSizeFitter::SetFit(FitMode horizontal, FitMode vertical) {
  SetField(horizontalFit_, horizontal);
  SetField(verticalFit_, vertical);
}

void ContentSizeFitter::Fit() {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  FitMode modes[2] = {horizontalFit_, verticalFit_};
  // The horizontal axis is fitted before the vertical one. An unconstrained axis keeps its size.
  for (int axis = 0; axis < 2; ++axis) {
    if (modes[axis] == FitMode::Unconstrained) continue;
    float s = modes[axis] == FitMode::MinSize ? layout::Min(*rt, axis) : layout::Preferred(*rt, axis);
    rt->SetSizeWithCurrentAnchors(static_cast<RectTransform::Axis>(axis), s);
  }
}

// ---- queries and the pass -----------------------------------------------------------
namespace layout {

// The first source with an answer wins: the layout element, then the group, then the graphic. A
// negative value means not set and passes the question on. A preferred size set on the element is
// returned as it is, while a graphic's is raised to the minimum.
float Preferred(const RectTransform& rect, int axis) {
  if (LayoutElement* e = ElementOf(rect)) {
    float v = axis == 0 ? e->preferredWidth : e->preferredHeight;
    if (v >= 0) return v;
  }
  if (LayoutGroup* g = GroupOf(rect)) return g->PreferredSize(axis);
  if (auto* gr = rect.GetComponent<Graphic>(); gr && gr->Enabled()) {
    float v = axis == 0 ? gr->PreferredWidth() : gr->PreferredHeight();
    if (v >= 0) return std::max(v, Min(rect, axis));
  }
  return std::max(0.0f, Min(rect, axis));
}

float Min(const RectTransform& rect, int axis) {
  if (LayoutElement* e = ElementOf(rect)) {
    float v = axis == 0 ? e->minWidth : e->minHeight;
    if (v >= 0) return v;
  }
  return 0;
}

float Flexible(const RectTransform& rect, int axis) {
  if (LayoutElement* e = ElementOf(rect)) return axis == 0 ? e->flexibleWidth : e->flexibleHeight;
  // Arrange tests for values above 0, so -1 means the child does not ask for extra space.
  return -1;
}

void Apply(RectTransform& root) {
  root.SyncSelf();
  // Fitting has to come before Arrange, which divides up this rect's own size.
  if (auto* fitter = root.GetComponent<ContentSizeFitter>(); fitter && fitter->Enabled()) {
    fitter->Fit();
    root.SyncSelf();
  }
  if (LayoutGroup* g = GroupOf(root)) g->Arrange();
  for (auto& child : root.gameObject().Children()) {
    // An inactive child is skipped with everything below it. A child without a RectTransform also
    // ends the walk on its branch.
    if (!child->ActiveInHierarchy()) continue;
    if (auto* rt = child->GetComponent<RectTransform>()) Apply(*rt);
  }
}

}  // namespace layout

}  // namespace wr
