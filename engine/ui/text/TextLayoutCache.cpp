/*
 * Returns a stored layout for a known style and text, or lays the text out and stores it. The list
 * owns the entries in order of use, while the index maps keys that point into those entries to
 * their list positions. A key must therefore leave the index before its entry is destroyed.
 */
#include "engine/ui/text/TextLayoutCache.h"

#include <algorithm>
#include <bit>
#include <functional>

namespace wr {

namespace {

void Mix(size_t& h, size_t v) {
  h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
}
size_t Bits(float f) {
  return std::bit_cast<uint32_t>(f);
}

}  // namespace

TextLayoutCache::TextLayoutCache(GlyphAtlas& atlas, size_t capacity)
    : atlas_(atlas), capacity_(std::max<size_t>(1, capacity)), atlasGeneration_(atlas.Generation()) {}

size_t TextLayoutCache::Hash(const TextStyle& s, std::string_view text) {
  size_t h = std::hash<std::string_view>{}(text);
  Mix(h, std::hash<const void*>{}(s.font.get()));
  Mix(h, static_cast<size_t>(s.fontSize));
  Mix(h, Bits(s.color.r) ^ (Bits(s.color.g) << 1));
  Mix(h, Bits(s.color.b) ^ (Bits(s.color.a) << 1));
  Mix(h, static_cast<size_t>(s.align) | (static_cast<size_t>(s.overflow) << 4) |
             (static_cast<size_t>(s.wordWrap) << 8) | (static_cast<size_t>(s.richText) << 9) |
             (static_cast<size_t>(s.autoSize) << 10));
  Mix(h, Bits(s.boxWidth));
  Mix(h, Bits(s.boxHeight));
  Mix(h, Bits(s.lineSpacing));
  Mix(h, static_cast<size_t>(s.minFontSize) | (static_cast<size_t>(s.maxFontSize) << 16));
  return h;
}

void TextLayoutCache::Clear() {
  index_.clear();
  lru_.clear();
}

std::shared_ptr<const TextLayout> TextLayoutCache::Layout(const TextStyle& style, std::string_view utf8) {
  if (atlas_.Generation() != atlasGeneration_) {
    Clear();
    atlasGeneration_ = atlas_.Generation();
  }
  const size_t hash = Hash(style, utf8);
  if (auto it = index_.find(KeyRef{&style, utf8, hash}); it != index_.end()) {
    ++hits_;
    // splice relinks the node without moving it, so the iterator and key held by the index stay
    // valid.
    lru_.splice(lru_.begin(), lru_, it->second);
    return it->second->layout;
  }
  ++misses_;
  auto layout = std::make_shared<const TextLayout>(LayoutText(style, utf8, atlas_));
  lru_.push_front(Entry{style, std::string(utf8), hash, layout});
  // The stored key must refer to the entry's own copies, since the caller's style and text may be
  // gone after this call.
  const Entry& entry = lru_.front();
  index_.emplace(KeyRef{&entry.style, entry.text, hash}, lru_.begin());
  while (lru_.size() > capacity_) {
    const Entry& old = lru_.back();
    // Erasing compares style and text through the key, so the entry must still exist here. With a
    // capacity of at least 1, the new front entry is never the one dropped.
    index_.erase(KeyRef{&old.style, old.text, old.hash});
    lru_.pop_back();
  }
  return layout;
}

}  // namespace wr
