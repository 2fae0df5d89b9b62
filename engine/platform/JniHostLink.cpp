/*
 * Reaches the Java activity through JNI and receives its notices. The constructor resolves the
 * class and its static field, then registers the native entry point and publishes the link in a
 * global pointer; a failure at one step leaves the later ones undone. Call obtains an environment
 * for the current thread, works inside a local reference frame and copies the answer into C++
 * values before the frame is popped. Java exceptions are taken and cleared between steps, since
 * most JNI functions must not run while one is pending.
 */
#include "engine/platform/JniHostLink.h"

#include <mutex>
#include <vector>

#include "engine/core/Log.h"

namespace wr {
namespace {

// The link the Java notice entry point posts to. Java threads may call in
// while the link is being destroyed, hence the lock.
std::mutex gSinkMutex;
// Not owned. Set by the constructor once the native method is bound, cleared by the destructor,
// and accessed under gSinkMutex.
JniHostLink* gSink = nullptr;

std::string FromJava(JNIEnv* env, jstring s) {
  if (!s) return {};
  jsize len = env->GetStringLength(s);
  const jchar* chars = env->GetStringChars(s, nullptr);
  if (!chars) return {};
  // Copied before the release below, after which the characters may no longer be read.
  std::u16string units(reinterpret_cast<const char16_t*>(chars), static_cast<size_t>(len));
  env->ReleaseStringChars(s, chars);
  return Utf16ToUtf8(units);
}

jstring ToJava(JNIEnv* env, const std::string& s) {
  // NewStringUTF expects modified UTF-8, which differs from UTF-8 for NUL
  // and characters beyond the BMP; UTF-16 is exact for every text.
  std::u16string units = Utf8ToUtf16(s);
  // The length is passed explicitly, so a NUL inside the text does not cut it short.
  return env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
}

void JNICALL NativeHostNotice(JNIEnv* env, jclass, jstring target, jstring method) {
  std::string t = FromJava(env, target);
  std::string m = FromJava(env, method);
  // Held while posting: the destructor takes the same lock first, so the link cannot go away in
  // the middle of PostNotice. The strings are converted beforehand to keep the JNI work outside
  // the lock.
  std::lock_guard lock(gSinkMutex);
  if (gSink)
    gSink->PostNotice(std::move(t), std::move(m));
  else
    Log::Warning("Host: notice " + m + " for " + t + " arrived with no host link; dropped");
}

}  // namespace

std::string TakeJavaException(JNIEnv* env) {
  if (!env->ExceptionCheck()) return {};
  jthrowable ex = env->ExceptionOccurred();
  // Must come before the lookups below, which may not be made with an exception pending.
  env->ExceptionClear();
  // Kept when toString cannot be found or itself throws, so callers that test for an empty text
  // still see that an exception happened.
  std::string text = "unknown exception";
  if (ex) {
    jclass cls = env->GetObjectClass(ex);
    jmethodID toString = cls ? env->GetMethodID(cls, "toString", "()Ljava/lang/String;") : nullptr;
    if (toString) {
      auto s = static_cast<jstring>(env->CallObjectMethod(ex, toString));
      if (env->ExceptionCheck())
        env->ExceptionClear();
      else if (s)
        text = FromJava(env, s);
      if (s) env->DeleteLocalRef(s);
    } else if (env->ExceptionCheck()) {
      env->ExceptionClear();
    }
    if (cls) env->DeleteLocalRef(cls);
    env->DeleteLocalRef(ex);
  }
  return text;
}

JniHostLink::JniHostLink(JavaVM* vm, std::string activityClass)
    : vm_(vm), className_(std::move(activityClass)) {
  JNIEnv* env = Env();
  if (!env) return;
  jclass local = env->FindClass(className_.c_str());
  if (!local) {
    Log::Error("Host: activity class " + className_ + " not found: " + TakeJavaException(env));
    return;
  }
  // FindClass returns a local reference, which is tied to this thread and native frame; later
  // calls need one that outlives both.
  activityClass_ = static_cast<jclass>(env->NewGlobalRef(local));
  env->DeleteLocalRef(local);
  std::string fieldSig = "L" + className_ + ";";
  currentActivity_ = env->GetStaticFieldID(activityClass_, "currentActivity", fieldSig.c_str());
  if (!currentActivity_) {
    Log::Error("Host: " + className_ +
               " has no static field currentActivity of its own type: " + TakeJavaException(env));
    // The class reference stays set for the destructor to free, but HasHost is false without the
    // field, so Call answers empty.
    return;
  }
  JNINativeMethod natives[] = {{const_cast<char*>("nativeHostNotice"),
                                const_cast<char*>("(Ljava/lang/String;Ljava/lang/String;)V"),
                                reinterpret_cast<void*>(&NativeHostNotice)}};
  // Failure here costs the notices alone: HasHost stays true and calls to the activity still work.
  if (env->RegisterNatives(activityClass_, natives, 1) == 0) {
    noticesBound_ = true;
    std::lock_guard lock(gSinkMutex);
    gSink = this;
  } else {
    Log::Error(
        "Host: " + className_ +
        " declares no nativeHostNotice(String, String); host notices are lost: " + TakeJavaException(env));
  }
}

JniHostLink::~JniHostLink() {
  {
    std::lock_guard lock(gSinkMutex);
    // A link created later may have taken over the pointer, and destroying this one must not
    // unhook it.
    if (gSink == this) gSink = nullptr;
  }
  if (JNIEnv* env = activityClass_ ? Env() : nullptr) env->DeleteGlobalRef(activityClass_);
}

JNIEnv* JniHostLink::Env() {
  if (!vm_) return nullptr;
  JNIEnv* env = nullptr;
  jint got = vm_->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
  // A native thread the Java VM does not know yet is attached on demand, so that Call can be made
  // from it.
  if (got == JNI_EDETACHED) {
    if (vm_->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) env = nullptr;
  } else if (got != JNI_OK) {
    env = nullptr;
  }
  if (!env) Log::Error("Host: no JNI environment on this thread");
  return env;
}

std::optional<HostValue> JniHostLink::Call(std::string_view method, std::span<const HostArg> args,
                                           HostResult result) {
  if (!HasHost()) return std::nullopt;
  const std::string name(method);
  if (args.size() > kMaxArgs) {
    Log::Error("Host: " + name + " called with " + std::to_string(args.size()) + " arguments; at most 4");
    return std::nullopt;
  }
  JNIEnv* env = Env();
  if (!env) return std::nullopt;
  // Every local reference made below dies with this frame.
  if (env->PushLocalFrame(static_cast<jint>(8 + args.size())) != 0) {
    Log::Error("Host: " + name + ": out of local references: " + TakeJavaException(env));
    return std::nullopt;
  }
  std::optional<HostValue> answer;
  auto fail = [&](const std::string& why) {
    Log::Error("Host: " + name + " failed: " + why);
    answer.reset();
  };
  // A loop that runs once: each break skips the remaining steps but still reaches PopLocalFrame.
  do {
    jobject activity = env->GetStaticObjectField(activityClass_, currentActivity_);
    if (std::string ex = TakeJavaException(env); !ex.empty()) {
      fail(ex);
      break;
    }
    if (!activity) {
      Log::Warning("Host: " + name + ": no current activity");
      break;
    }
    jclass cls = env->GetObjectClass(activity);
    std::string sig = Signature(args, result);
    jmethodID id = env->GetMethodID(cls, name.c_str(), sig.c_str());
    if (!id) {
      // The failed lookup leaves a Java exception pending; taking it for the message also clears
      // it.
      fail("no method " + sig + " (" + TakeJavaException(env) + ")");
      break;
    }
    std::vector<jvalue> values(args.size());
    for (size_t i = 0; i < args.size(); ++i) {
      if (auto* s = std::get_if<std::string>(&args[i]))
        values[i].l = ToJava(env, *s);
      else if (auto* n = std::get_if<int32_t>(&args[i]))
        values[i].i = *n;
      else
        values[i].f = std::get<float>(args[i]);
    }
    // Creating the strings can fail, for instance when memory runs out, and the method must not be
    // called with that exception pending.
    if (std::string ex = TakeJavaException(env); !ex.empty()) {
      fail(ex);
      break;
    }
    // Starts as monostate, which is the answer a void method gives.
    HostValue value;
    switch (result) {
      case HostResult::Void:
        env->CallVoidMethodA(activity, id, values.data());
        break;
      case HostResult::Int:
        value = static_cast<int32_t>(env->CallIntMethodA(activity, id, values.data()));
        break;
      case HostResult::Bool:
        // The comparison makes a real bool. A raw jboolean is an unsigned char and would be stored
        // as the int32_t alternative, which CallBool turns down.
        value = env->CallBooleanMethodA(activity, id, values.data()) == JNI_TRUE;
        break;
      case HostResult::String: {
        auto s = static_cast<jstring>(env->CallObjectMethodA(activity, id, values.data()));
        // A null Java string becomes an empty string, not an empty answer, so CallString returns a
        // value for it.
        if (!env->ExceptionCheck()) value = FromJava(env, s);
        break;
      }
    }
    if (std::string ex = TakeJavaException(env); !ex.empty()) {
      fail("threw " + ex);
      break;
    }
    answer = std::move(value);
  } while (false);
  // Frees the activity, class and string references together; the answer holds plain C++ data by
  // now.
  env->PopLocalFrame(nullptr);
  return answer;
}

}  // namespace wr
