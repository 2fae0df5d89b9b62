#pragma once

namespace wr {
class Scene;

// A screen showing every widget kind: panel, Chinese buttons, slider, toggle,
// scroll list, grid, sliced image and a rich-text label.
void BuildUiDemo(Scene& scene);

}  // namespace wr
