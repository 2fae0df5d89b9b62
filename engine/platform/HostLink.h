#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "engine/core/Event.h"

namespace wr {

// A plain argument of a host call: the host's methods take Java strings,
// ints and floats only.
using HostArg = std::variant<std::string, int32_t, float>;
enum class HostResult { Void, Int, Bool, String };
// A host method's answer; monostate for a void method.
using HostValue = std::variant<std::monostate, int32_t, bool, std::string>;

// The link to the application hosting the game: on Android, the activity
// that shows adverts and dialogs. The game calls instance methods of the
// current activity by name with at most four plain arguments; the host
// answers with notices addressed by name to a scene object ("RewardSuccess"
// to the reward receiver).
//
// Notices may be posted from any thread (the host's Java threads); they wait
// in a queue and reach subscribers only through DeliverNotices, which the
// application loop calls on the main thread between frames.
class HostLink {
 public:
  static constexpr size_t kMaxArgs = 4;
  virtual ~HostLink() = default;

  // True when a host application is there to answer calls (Android).
  virtual bool HasHost() const = 0;
  // Calls `method` on the current host activity. Empty when there is no
  // host, the activity or the method is missing, the arguments are too many,
  // or the host method threw: the caller then answers its own fallback.
  virtual std::optional<HostValue> Call(std::string_view method, std::span<const HostArg> args,
                                        HostResult result) = 0;

  bool CallVoid(std::string_view method, std::span<const HostArg> args = {});
  std::optional<int32_t> CallInt(std::string_view method, std::span<const HostArg> args = {});
  std::optional<bool> CallBool(std::string_view method, std::span<const HostArg> args = {});
  std::optional<std::string> CallString(std::string_view method, std::span<const HostArg> args = {});

  // Thread-safe: queues a notice for `method` on the scene object `target`.
  void PostNotice(std::string target, std::string method);
  // Main thread: hands every queued notice to the subscribers, oldest first.
  // Notices posted while delivering wait for the next call. Returns how many.
  int DeliverNotices();
  size_t PendingNotices() const;
  // Handlers get (target object name, method name), on the main thread.
  Event<std::string_view, std::string_view>& Notices() { return notices_; }

  // The JNI method signature for these arguments and result, e.g.
  // "(Ljava/lang/String;IF)Z".
  static std::string Signature(std::span<const HostArg> args, HostResult result);
  // "name(a, 2, 1.5)" for log lines.
  static std::string Describe(std::string_view method, std::span<const HostArg> args);

 private:
  struct Notice {
    std::string target;
    std::string method;
  };
  mutable std::mutex mutex_;
  std::deque<Notice> queue_;
  Event<std::string_view, std::string_view> notices_;
};

// No host on the desktop: a call logs "Host: no host for name(args)" and
// answers empty, so the game's fallbacks decide. Notices can
// still be posted (a tool standing in for the host).
class DesktopHostLink final : public HostLink {
 public:
  bool HasHost() const override { return false; }
  std::optional<HostValue> Call(std::string_view method, std::span<const HostArg> args,
                                HostResult result) override;
};

// UTF-8 <-> UTF-16, as Java strings hold text. Malformed UTF-8 becomes
// U+FFFD; unpaired surrogates likewise.
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

// The platform's host link: the JNI one on Android, the desktop one elsewhere.
std::shared_ptr<HostLink> CreatePlatformHostLink();

}  // namespace wr
