#pragma once
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace wr {

struct Sprite;

// Shared RGBA pages that the small sprites of the interface are copied into
// when they are registered, so that a HUD of many icons, frames and plain
// panels draws from one texture and its batches are not split at every
// change of sprite. Each sprite sits inside a gutter of its own edge texels,
// so linear filtering at its border reads the same colours it read alone.
// Page 0 also holds a small white block that plain (untextured) UI quads
// sample, which lets them join the sprites' batch.
class SpriteAtlas {
 public:
  static constexpr int kPageSize = 1024;
  static constexpr int kGutter = 2;     // texels of repeated edge around each sprite
  static constexpr int kMaxSide = 256;  // larger pictures keep their own texture

  // Moves the sprite into a page: its texture, x and y change, its size,
  // borders and look do not. False, with the sprite untouched, when it is
  // not a whole small RGBA texture with clamped linear sampling (tiling,
  // nearest filtering, a part of a sheet, a picture too large).
  bool Pack(Sprite& sprite);

  int PageCount() const { return static_cast<int>(pages_.size()); }
  const std::shared_ptr<Texture>& Page(int i) const { return pages_[static_cast<size_t>(i)].texture; }
  bool Owns(const Texture* texture) const;

  // The texture and uv plain quads use: the middle of page 0's white block.
  const Texture* WhiteTexture();
  Vec2 WhiteUv() const;

  // The atlas of the current engine, made on first use; null without an engine.
  static SpriteAtlas* Current();

 private:
  struct PageState {
    std::shared_ptr<Texture> texture;
    int shelfY = 0, shelfHeight = 0, cursorX = 0;
  };
  // Top-left of a free w x h cell (gutters included) in some page.
  bool Allocate(int w, int h, int& page, int& x, int& y);
  PageState& NewPage();
  std::vector<PageState> pages_;
  static constexpr int kWhiteSide = 4;
};

}  // namespace wr
