#pragma once
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/ui/text/GlyphAtlas.h"
#include "engine/ui/text/TextLayout.h"

namespace wr {

// Layouts by (style, text), least recently used dropped beyond `capacity`.
// A label that does not change costs one hash lookup per frame and gets the
// same shared layout back, so callers can compare pointers to see whether
// to rebuild their mesh. Clearing the atlas invalidates every entry.
class TextLayoutCache {
 public:
  explicit TextLayoutCache(GlyphAtlas& atlas, size_t capacity = 512);
  TextLayoutCache(const TextLayoutCache&) = delete;
  TextLayoutCache& operator=(const TextLayoutCache&) = delete;

  std::shared_ptr<const TextLayout> Layout(const TextStyle& style, std::string_view utf8);

  GlyphAtlas& Atlas() { return atlas_; }
  size_t Size() const { return lru_.size(); }
  size_t Capacity() const { return capacity_; }
  uint64_t Hits() const { return hits_; }
  uint64_t Misses() const { return misses_; }
  void Clear();

 private:
  struct Entry {
    TextStyle style;
    std::string text;
    size_t hash = 0;
    std::shared_ptr<const TextLayout> layout;
  };
  // Points either into an Entry (list nodes never move) or at the caller's
  // arguments for a lookup.
  struct KeyRef {
    const TextStyle* style;
    std::string_view text;
    size_t hash;
  };
  struct KeyHash {
    size_t operator()(const KeyRef& k) const { return k.hash; }
  };
  struct KeyEq {
    bool operator()(const KeyRef& a, const KeyRef& b) const {
      return a.hash == b.hash && a.text == b.text && *a.style == *b.style;
    }
  };

  static size_t Hash(const TextStyle& style, std::string_view text);

  GlyphAtlas& atlas_;
  size_t capacity_;
  uint64_t atlasGeneration_;
  std::list<Entry> lru_;  // most recently used first
  std::unordered_map<KeyRef, std::list<Entry>::iterator, KeyHash, KeyEq> index_;
  uint64_t hits_ = 0;
  uint64_t misses_ = 0;
};

}  // namespace wr
