#include "engine/platform/HostLink.h"

#include "engine/core/Log.h"

namespace wr {

void DesktopHostLink::Call(std::string_view name, const Args& args) {
  std::string line = "Host: " + std::string(name) + "(";
  for (size_t i = 0; i < args.size(); ++i) {
    if (i) line += ", ";
    line += args[i];
  }
  line += ")";
  Log::Info(line);
  calls_.push_back({std::string(name), args});
}

}  // namespace wr
