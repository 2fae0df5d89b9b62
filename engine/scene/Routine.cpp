#include "engine/scene/Routine.h"

#include <string>

#include "engine/core/Log.h"

namespace wr {

void Routine::promise_type::unhandled_exception() {
  // A routine that throws ends; the game goes on.
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error(std::string("Routine: stopped by an exception: ") + e.what());
  } catch (...) {
    Log::Error("Routine: stopped by an unknown exception");
  }
}

}  // namespace wr
