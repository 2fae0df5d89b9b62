#pragma once
// Shared by the fuzz targets: quiet logging and a crash on a broken invariant.
#include <cstdio>
#include <cstdlib>

#include "engine/core/Log.h"

#define WR_FUZZ_CHECK(cond)                                                  \
  do {                                                                       \
    if (!(cond)) {                                                           \
      std::fprintf(stderr, "%s:%d: invariant failed: %s\n", __FILE__, __LINE__, #cond); \
      std::abort();                                                          \
    }                                                                        \
  } while (0)

namespace wr::fuzz {
// Rejected input logs a line per run; millions of them would only slow the run.
inline void Quiet() {
  static bool once = [] {
    Log::SetConsoleEnabled(false);
    return true;
  }();
  (void)once;
}
}  // namespace wr::fuzz
