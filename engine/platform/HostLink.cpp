/*
 * Carries typed calls from the game to its host application and queues the host's notices on the
 * way back. The typed wrappers go through the virtual Call and turn a failed or wrongly typed
 * answer into an empty one, so callers need a single check before falling back. Notices pass
 * through a mutex-guarded queue between the posting threads and the delivering one. The text
 * converters serve the JNI link, and the factory picks a link that is usable on this platform.
 */
#include "engine/platform/HostLink.h"

#include <cstdio>

#include "engine/core/Log.h"

#if defined(__ANDROID__)
#include <SDL_system.h>

#include "engine/platform/JniHostLink.h"
#endif

namespace wr {

bool HostLink::CallVoid(std::string_view method, std::span<const HostArg> args) {
  // A successful void call answers with monostate, which still counts as a value; an empty
  // optional means the call failed.
  return Call(method, args, HostResult::Void).has_value();
}

std::optional<int32_t> HostLink::CallInt(std::string_view method, std::span<const HostArg> args) {
  auto v = Call(method, args, HostResult::Int);
  // The type is checked because a link may answer with another alternative, on which a bare
  // std::get would throw.
  if (v && std::holds_alternative<int32_t>(*v)) return std::get<int32_t>(*v);
  return std::nullopt;
}

std::optional<bool> HostLink::CallBool(std::string_view method, std::span<const HostArg> args) {
  auto v = Call(method, args, HostResult::Bool);
  if (v && std::holds_alternative<bool>(*v)) return std::get<bool>(*v);
  return std::nullopt;
}

std::optional<std::string> HostLink::CallString(std::string_view method, std::span<const HostArg> args) {
  auto v = Call(method, args, HostResult::String);
  if (v && std::holds_alternative<std::string>(*v)) return std::get<std::string>(*v);
  return std::nullopt;
}

void HostLink::PostNotice(std::string target, std::string method) {
  std::lock_guard lock(mutex_);
  queue_.push_back({std::move(target), std::move(method)});
}

size_t HostLink::PendingNotices() const {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

int HostLink::DeliverNotices() {
  std::deque<Notice> batch;
  {
    // Swapping the queue out keeps the lock short and releases it before handlers run. A handler
    // may therefore call PostNotice without deadlocking on this non-recursive mutex, and its
    // notice lands in the next batch.
    std::lock_guard lock(mutex_);
    batch.swap(queue_);
  }
  for (const Notice& n : batch) notices_.Invoke(n.target, n.method);
  return static_cast<int>(batch.size());
}

// The C++ type of an argument picks the Java overload: an int32_t passed where the Java method
// takes a float yields "I" instead of "F", and the lookup by signature finds nothing.
std::string HostLink::Signature(std::span<const HostArg> args, HostResult result) {
  std::string sig = "(";
  for (const HostArg& a : args) {
    if (std::holds_alternative<std::string>(a))
      sig += "Ljava/lang/String;";
    else if (std::holds_alternative<int32_t>(a))
      sig += "I";
    else
      sig += "F";
  }
  sig += ")";
  switch (result) {
    case HostResult::Void:
      sig += "V";
      break;
    case HostResult::Int:
      sig += "I";
      break;
    case HostResult::Bool:
      sig += "Z";
      break;
    case HostResult::String:
      sig += "Ljava/lang/String;";
      break;
  }
  return sig;
}

std::string HostLink::Describe(std::string_view method, std::span<const HostArg> args) {
  std::string line(method);
  line += "(";
  for (size_t i = 0; i < args.size(); ++i) {
    if (i) line += ", ";
    const HostArg& a = args[i];
    if (auto* s = std::get_if<std::string>(&a))
      line += *s;
    else if (auto* n = std::get_if<int32_t>(&a))
      line += std::to_string(*n);
    else {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%g", static_cast<double>(std::get<float>(a)));
      line += buf;
    }
  }
  line += ")";
  return line;
}

std::optional<HostValue> DesktopHostLink::Call(std::string_view method, std::span<const HostArg> args,
                                               HostResult) {
  Log::Info("Host: no host for " + Describe(method, args));
  return std::nullopt;
}

std::u16string Utf8ToUtf16(std::string_view s) {
  std::u16string out;
  out.reserve(s.size());
  size_t i = 0;
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  while (i < s.size()) {
    unsigned char c = byte(i);
    // These defaults stand for a stray continuation byte or a lead byte of 0xF8 and above: one
    // replacement character, one byte consumed.
    char32_t cp = 0xFFFD;
    size_t len = 1;
    if (c < 0x80) {
      cp = c;
    } else if ((c >> 5) == 0x6) {
      len = 2;
    } else if ((c >> 4) == 0xE) {
      len = 3;
    } else if ((c >> 3) == 0x1E) {
      len = 4;
    }
    if (len > 1) {
      // Tested before the loop, so a sequence cut off by the end of the text is not read past it.
      bool ok = i + len <= s.size();
      char32_t v = len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
      for (size_t k = 1; ok && k < len; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
          ok = false;
        else
          v = (v << 6) | (byte(i + k) & 0x3F);
      }
      // Overlong forms, surrogates and values past U+10FFFF are malformed.
      static constexpr char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
      // The bytes C0 80 decode to 0, below the two-byte minimum of 0x80, so they are refused. C0
      // then gives one U+FFFD, and 80, met again as a stray byte, gives a second.
      if (ok && v >= kMin[len] && v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF))
        cp = v;
      else {
        cp = 0xFFFD;
        // Skips just the lead byte, so decoding resumes at the next one and valid text after a
        // broken sequence survives.
        len = 1;
      }
    } else if (c >= 0x80) {
      cp = 0xFFFD;
    }
    if (cp >= 0x10000) {
      // U+1F600 leaves 0xF600 here; its upper bits 0x3D give D83D and its lower ten bits 0x200
      // give DE00.
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
    i += len;
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view s) {
  std::string out;
  // Three bytes per unit is the upper bound: a surrogate pair takes two units but makes four
  // bytes.
  out.reserve(s.size() * 3);
  for (size_t i = 0; i < s.size(); ++i) {
    char32_t cp = s[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      // Reverses the split above: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600. The extra
      // increment consumes the low half.
      cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;
    }
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

std::shared_ptr<HostLink> CreatePlatformHostLink() {
#if defined(__ANDROID__)
  auto* env = static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv());
  JavaVM* vm = nullptr;
  if (env && env->GetJavaVM(&vm) == JNI_OK && vm) {
    auto link = std::make_shared<JniHostLink>(vm, kAndroidActivityClass);
    // A link that did not find the activity class or its field is dropped here, and the game gets
    // the desktop link with its empty answers.
    if (link->HasHost()) return link;
  }
  Log::Error("Host: the Android activity class is not reachable; running without a host");
#endif
  return std::make_shared<DesktopHostLink>();
}

}  // namespace wr
