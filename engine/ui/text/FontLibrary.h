#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "engine/ui/text/Font.h"

namespace wr {

// Fonts by resource path ("Font/DouyinSansB"), looked up ignoring letter
// case. Paths ending in " SDF" name the same font as without the suffix (the
// distance-field variant of a font is the same face to us). Unknown paths
// resolve to the default font with one warning per path.
class FontLibrary {
 public:
  FontLibrary() = default;

  // Loads the game's fonts from assetDir/fonts: Noto Sans CJK SC bold and
  // regular, with DejaVu Sans as the fallback for symbols Noto lacks (looked
  // for next to the game's fonts, then in the system font folder). Registers
  // "Font/DouyinSansB" and "Font/Bold" (bold), "Font/DouyinSansR" and
  // "Font/Regular" (regular); regular is the default. Returns false when no
  // Chinese font could be loaded (text then measures as empty).
  bool LoadDefaults(const std::string& assetDir = WR_ASSET_DIR);

  void Register(std::string_view resourcePath, std::shared_ptr<Font> font);
  void SetDefault(std::shared_ptr<Font> font) { default_ = std::move(font); }

  // The registered font, else the default one (may be null only when
  // nothing was ever loaded or set).
  std::shared_ptr<Font> Find(std::string_view resourcePath) const;
  bool Contains(std::string_view resourcePath) const;
  const std::shared_ptr<Font>& Default() const { return default_; }

  static std::string NormalizePath(std::string_view resourcePath);

  // Where the Simplified Chinese face sits inside the Noto CJK collections.
  static constexpr int kNotoSimplifiedChineseFace = 2;

 private:
  std::unordered_map<std::string, std::shared_ptr<Font>> fonts_;
  std::shared_ptr<Font> default_;
  mutable std::unordered_set<std::string> warnedMissing_;
};

}  // namespace wr
