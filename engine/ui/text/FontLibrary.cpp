/*
 * Maps resource paths to shared Font objects and supplies a default for the paths it does not
 * know. LoadDefaults builds the bold and regular fonts, attaches symbol fallbacks, then registers
 * both under their names. Register, Contains and Find all pass the path through NormalizePath, so
 * differently spelled requests meet at the same key.
 */
#include "engine/ui/text/FontLibrary.h"

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/Text.h"

namespace wr {

namespace {

// Returns the first candidate that both exists and loads as a valid font, or null. The error_code
// overload makes a failed file check count as absent instead of throwing.
std::shared_ptr<Font> LoadFirstExisting(std::initializer_list<std::string> candidates) {
  std::error_code ec;
  for (const std::string& path : candidates) {
    if (std::filesystem::exists(path, ec)) {
      auto font = Font::Load(path, 0);
      if (font->Valid()) return font;
    }
  }
  return nullptr;
}

}  // namespace

std::string FontLibrary::NormalizePath(std::string_view resourcePath) {
  std::string key = ToLower(Trim(resourcePath));
  constexpr std::string_view kSdf = " sdf";
  // " Font/Bold SDF " becomes "font/bold". The second Trim removes extra spaces that stood before
  // the suffix.
  if (key.size() > kSdf.size() && key.ends_with(kSdf)) key = Trim(key.substr(0, key.size() - kSdf.size()));
  return key;
}

bool FontLibrary::LoadDefaults(const std::string& assetDir) {
  const std::string fontDir = assetDir + "/fonts/";
  auto bold = Font::Load(fontDir + "NotoSansCJK-Bold.ttc", kNotoSimplifiedChineseFace);
  auto regular = Font::Load(fontDir + "NotoSansCJK-Regular.ttc", kNotoSimplifiedChineseFace);

  auto symbols =
      LoadFirstExisting({fontDir + "DejaVuSans.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"});
  auto symbolsBold = LoadFirstExisting(
      {fontDir + "DejaVuSans-Bold.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"});
  if (!symbolsBold) symbolsBold = symbols;

  // If one weight is missing the other stands in for it, so labels keep
  // their text rather than going blank.
  if (!bold->Valid() && regular->Valid()) bold = regular;
  // If both weights failed, neither swap applies and both stay as invalid but non-null fonts.
  if (!regular->Valid() && bold->Valid()) regular = bold;

  // Both Noto weights cover the same characters, so each falls back to
  // DejaVu of its own weight rather than to the other.
  if (symbolsBold) bold->AddFallback(symbolsBold);
  // When one weight stands in for the other, both pointers name the same Font, which already
  // received its fallback above.
  if (symbols && regular != bold) regular->AddFallback(symbols);

  for (std::string_view path : {"Font/DouyinSansB", "Font/Bold"}) Register(path, bold);
  for (std::string_view path : {"Font/DouyinSansR", "Font/Regular"}) Register(path, regular);
  // Set even when invalid, so Find hands out a font that measures as zero rather than null.
  SetDefault(regular);
  if (!regular->Valid()) {
    Log::Error("Text: no Chinese font found in " + fontDir + "; labels will be empty");
    return false;
  }
  return true;
}

void FontLibrary::Register(std::string_view resourcePath, std::shared_ptr<Font> font) {
  if (!font) {
    Log::Warning("Text: ignoring null font registered as '" + std::string(resourcePath) + "'");
    return;
  }
  // Registering a path again replaces the earlier font.
  fonts_[NormalizePath(resourcePath)] = std::move(font);
}

bool FontLibrary::Contains(std::string_view resourcePath) const {
  return fonts_.contains(NormalizePath(resourcePath));
}

std::shared_ptr<Font> FontLibrary::Find(std::string_view resourcePath) const {
  std::string key = NormalizePath(resourcePath);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  // insert reports true only the first time a key is added, which limits the warning to one per
  // normalized path. An empty path gets the default silently.
  if (!key.empty() && warnedMissing_.insert(key).second)
    Log::Warning("Text: unknown font '" + std::string(resourcePath) + "'; using the default font");
  return default_;
}

}  // namespace wr
