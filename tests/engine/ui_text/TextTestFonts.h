#pragma once
// Fonts shared by the text tests: loading the 20 MB collections once per
// test binary keeps the suite fast.
#include <gtest/gtest.h>

#include <memory>

#include "engine/ui/text/FontLibrary.h"

namespace wr::testing_fonts {

inline const FontLibrary& Library() {
  static const FontLibrary library = [] {
    FontLibrary lib;
    lib.LoadDefaults(WR_ASSET_DIR);
    return lib;
  }();
  return library;
}

inline std::shared_ptr<Font> Bold() {
  return Library().Find("Font/DouyinSansB");
}
inline std::shared_ptr<Font> Regular() {
  return Library().Find("Font/Regular");
}

}  // namespace wr::testing_fonts
