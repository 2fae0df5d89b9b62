#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"

namespace wr {

// The seam to the application hosting the game (the Android activity: ads,
// store, sharing, the privacy notice). The game sends named calls with string
// arguments; the host answers through callbacks, delivered on the game thread.
class HostLink {
 public:
  using Args = std::vector<std::string>;
  virtual ~HostLink() = default;

  virtual void Call(std::string_view name, const Args& args = {}) = 0;

  // Subscribe with Callbacks().Add(handler); handlers get (name, args).
  Event<std::string_view, const Args&>& Callbacks() { return callbacks_; }
  // Called by the host side (or a desktop tool standing in for it).
  void Deliver(std::string_view name, const Args& args = {}) { callbacks_.Invoke(name, args); }

 private:
  Event<std::string_view, const Args&> callbacks_;
};

// Desktop has no host: calls are logged ("Host: name(a, b)") and kept for tools.
class DesktopHostLink final : public HostLink {
 public:
  struct CallRecord {
    std::string name;
    Args args;
  };
  void Call(std::string_view name, const Args& args = {}) override;
  const std::vector<CallRecord>& Calls() const { return calls_; }

 private:
  std::vector<CallRecord> calls_;
};

}  // namespace wr
