#pragma once
#include <jni.h>

#include <string>

#include "engine/platform/HostLink.h"

namespace wr {

// Our Android activity (android/): it subclasses SDL's activity, keeps
// itself in the static field "currentActivity" and declares the native
// notice entry point.
inline constexpr const char* kAndroidActivityClass = "com/xinghe/wastelandroad/WastelandActivity";

// The host link over JNI. Every call fetches the activity afresh from the
// static field "currentActivity" of the activity class (the host replaces
// its activity when Android recreates it), looks the method up by name and
// by the signature its arguments make, and releases every local reference
// it made before returning. A Java exception thrown on the way is cleared
// and logged with the method name, and the call answers empty.
//
// The activity class's `static native void nativeHostNotice(String target,
// String method)` is bound to this link while it lives: the host calls it
// from any of its threads to post a notice.
class JniHostLink final : public HostLink {
 public:
  // activityClass uses slashes ("com/example/Activity"). Construct it on a
  // thread whose class loader sees the application's classes (on Android the
  // SDL main thread).
  JniHostLink(JavaVM* vm, std::string activityClass);
  ~JniHostLink() override;
  JniHostLink(const JniHostLink&) = delete;
  JniHostLink& operator=(const JniHostLink&) = delete;

  bool HasHost() const override { return activityClass_ != nullptr && currentActivity_ != nullptr; }
  std::optional<HostValue> Call(std::string_view method, std::span<const HostArg> args,
                                HostResult result) override;
  // Whether nativeHostNotice could be bound to this link.
  bool NoticesBound() const { return noticesBound_; }

 private:
  JNIEnv* Env();
  JavaVM* vm_;
  std::string className_;
  jclass activityClass_ = nullptr;  // global reference
  jfieldID currentActivity_ = nullptr;
  bool noticesBound_ = false;
};

// The Java exception pending on env, if any, cleared and described as
// "Class: message"; empty when none was pending.
std::string TakeJavaException(JNIEnv* env);

}  // namespace wr
