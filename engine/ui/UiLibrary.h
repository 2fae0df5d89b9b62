#pragma once

namespace wr {

// Registers every UI component type with the type registry (idempotent).
void RegisterUiLibrary();

}  // namespace wr
