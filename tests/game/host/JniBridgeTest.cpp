// The host bridge against a real JVM started in this process: a Java test
// activity stands in for the game's Android activity and records every call.
#include <gtest/gtest.h>

#if WR_HAVE_JNI
#include <jni.h>

#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../GameTestWorld.h"
#include "engine/core/Log.h"
#include "engine/platform/JniHostLink.h"
#include "engine/scene/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiBuild.h"
#include "engine/ui/Widgets.h"
#include "game/host/Constant.h"
#include "game/host/RewardNode.h"

namespace game {
namespace {

constexpr const char* kActivityClass = "wr/testhost/TestHostActivity";

// The JVM is created on the first call and kept in a function-local static, so the tests share
// one; a process cannot count on starting a second. A failed start is remembered as null and not
// tried again, which is why callers check the result before using Env.
JavaVM* Jvm() {
  static JavaVM* vm = [] {
    // The option takes a plain char pointer, so the joined path needs storage that is still alive
    // when the JVM is created.
    static std::string classPath = std::string("-Djava.class.path=") + WR_TEST_HOST_CLASSES;
    JavaVMOption options[2];
    options[0].optionString = classPath.data();
    options[1].optionString = const_cast<char*>("-Xrs");  // leave the process's signals to us
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = 2;
    args.options = options;
    // An option the JVM does not know makes the start fail instead of being dropped silently.
    args.ignoreUnrecognized = JNI_FALSE;
    JavaVM* created = nullptr;
    JNIEnv* env = nullptr;
    if (JNI_CreateJavaVM(&created, reinterpret_cast<void**>(&env), &args) != JNI_OK)
      return static_cast<JavaVM*>(nullptr);
    return created;
  }();
  return vm;
}

// GetEnv answers only for a thread attached to the JVM and otherwise leaves the pointer null. The
// thread that created the JVM is attached, so the helpers below belong on the test's main thread.
JNIEnv* Env() {
  JNIEnv* env = nullptr;
  Jvm()->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_8);
  return env;
}

// Hands back a new local reference, which the caller deletes. Called from native code with no Java
// frame beneath it, FindClass searches the class path given at the start.
jclass HostClass(JNIEnv* env) {
  return env->FindClass(kActivityClass);
}

// The strings that are not null choose the call, so they must agree with the signature: none for
// "()V", a alone for one String, both for two. A failed assertion leaves only this helper, and the
// test that called it goes on.
void CallStaticVoid(const char* name, const char* sig, jstring a = nullptr, jstring b = nullptr) {
  JNIEnv* env = Env();
  jclass cls = HostClass(env);
  jmethodID m = env->GetStaticMethodID(cls, name, sig);
  ASSERT_NE(m, nullptr) << name;
  if (b)
    env->CallStaticVoidMethod(cls, m, a, b);
  else if (a)
    env->CallStaticVoidMethod(cls, m, a);
  else
    env->CallStaticVoidMethod(cls, m);
  ASSERT_FALSE(env->ExceptionCheck()) << name;
  env->DeleteLocalRef(cls);
}

// Fetches the activity's record as one text and splits it at line ends, one line per call with "|"
// between the arguments. Taking the record also empties it, so two calls in a row give the new
// entries and then nothing.
std::vector<std::string> TakeCalls() {
  JNIEnv* env = Env();
  jclass cls = HostClass(env);
  jmethodID m = env->GetStaticMethodID(cls, "takeCalls", "()Ljava/lang/String;");
  auto s = static_cast<jstring>(env->CallStaticObjectMethod(cls, m));
  const jchar* chars = env->GetStringChars(s, nullptr);
  // The characters are not promised to end in a zero, so the length comes from GetStringLength,
  // which counts UTF-16 units. The copy has to be made before the release below.
  std::u16string units(reinterpret_cast<const char16_t*>(chars),
                       static_cast<size_t>(env->GetStringLength(s)));
  env->ReleaseStringChars(s, chars);
  env->DeleteLocalRef(s);
  env->DeleteLocalRef(cls);
  std::vector<std::string> lines;
  std::stringstream in(wr::Utf16ToUtf8(units));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Goes through UTF-16 because NewStringUTF expects Java's modified UTF-8, which differs from the
// standard form for characters outside the basic plane. The result is a local reference.
jstring JavaString(const std::string& s) {
  std::u16string u = wr::Utf8ToUtf16(s);
  return Env()->NewString(reinterpret_cast<const jchar*>(u.data()), static_cast<jsize>(u.size()));
}

// Each test gets a fresh activity, link and world on top of the shared JVM. The order in SetUp
// matters: the activity is installed before the link looks for it, and the link is a service
// before the scene with its Constant is loaded.
class JniBridge : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(Jvm(), nullptr) << "the JVM did not start";
    CallStaticVoid("install", "()V");
    link = std::make_shared<wr::JniHostLink>(Jvm(), kActivityClass);
    ASSERT_TRUE(link->HasHost());
    ASSERT_TRUE(link->NoticesBound());
    world.engine.SetService<wr::HostLink>(link);
    world.Load([this](wr::Scene& scene) {
      bridge = scene.CreateObject("Constant")->AddComponent<Constant>();
      scene.CreateObject("RewardNode")->AddComponent<RewardNode>();
      canvas = wr::ui_build::CreateCanvas(scene, "Canvas");
    });
    ASSERT_EQ(Constant::instance.Get(), bridge);
    world.Frame();
    // Throws away whatever the startup frame recorded, so a test compares only the calls it makes
    // itself.
    TakeCalls();
  }
  // The JVM outlives the test, and most JNI calls are not allowed while an exception is pending,
  // so one left here would upset the tests that follow.
  void TearDown() override { EXPECT_FALSE(Env()->ExceptionCheck()) << "a Java exception was left pending"; }

  test::GameTestWorld world;
  std::shared_ptr<wr::JniHostLink> link;
  Constant* bridge = nullptr;
  wr::Canvas* canvas = nullptr;
};

TEST_F(JniBridge, GettersAnswerTheHostAndCacheWhatTheyShould) {
  EXPECT_TRUE(bridge->OnAndroid());
  EXPECT_EQ(bridge->getStatus(), 7);
  EXPECT_FALSE(bridge->getAdProj());
  EXPECT_FALSE(bridge->getReward());
  EXPECT_EQ(bridge->getChannel(), "oppo");
  EXPECT_EQ(bridge->getRuanZhu(), "星河工作室");
  EXPECT_EQ(bridge->getSoftware(), "2026SR0123456");
  EXPECT_EQ(bridge->getAge(), 12);
  EXPECT_EQ(bridge->getPlan(), 3);
  // The cached fields now hold the host's answers; the registration texts are not cached.
  EXPECT_EQ(bridge->nStatus, 7);
  EXPECT_FALSE(bridge->bAdProj);
  EXPECT_FALSE(bridge->bReward);
  EXPECT_EQ(bridge->sChannel, "oppo");
  EXPECT_EQ(bridge->nAge, 12);
  EXPECT_EQ(bridge->nPlan, 3);
  // Eight entries in calling order: each getter asked the host once, and reading the cached fields
  // above added no call.
  EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"getStatus", "getAdProj", "getReward", "getChannel",
                                                   "getRuanZhu", "getSoftware", "getAge", "getPlan"}));
}

TEST_F(JniBridge, ActionsReachTheHostWithTheirArguments) {
  // kefu sends this address as the last argument of openDialog, so it is set before the call.
  bridge->serviceEmail = "help@example.cn";
  bool paid = false;
  bridge->exit();
  bridge->moreGame();
  bridge->Yinsi();
  bridge->kefu();
  bridge->openVideo([&] { paid = true; });
  bridge->ChangeState(3);
  bridge->showTip("油箱空了");
  bridge->wuchu();
  // This call and the two icon calls after it have no entry in the expected list: they do not
  // reach the host.
  bridge->install();
  bridge->openNativeIcon();
  bridge->closeNativeIcon();
  EXPECT_EQ(TakeCalls(),
            (std::vector<std::string>{"exit", "moreGame", "clickYS", "openDialog|客服邮箱|4|help@example.cn",
                                      "openVideo", "changeState|3", "showTip|油箱空了|4", "wuchu"}));
  // On Android the reward waits for the host's notice.
  EXPECT_FALSE(paid);
  EXPECT_FALSE(world.engine.QuitRequested());
}

TEST_F(JniBridge, NativeAdvertPlacementSendsTwoOrFourFloats) {
  // At this size a canvas unit comes out as one pixel, so the rectangle's 100, 200, 300 and 120
  // arrive unchanged in the four-float call. The two-float call gives 100 - 300 / 2 = -50 and 200
  // - 120 / 2 = 140.
  canvas->ApplyScreen(wr::Vec2(1920, 1080));
  wr::Button* button = wr::ui_build::CreateButton(canvas->gameObject(), "Native", "", wr::Vec2(300, 120));
  button->rectTransform()->Set(wr::Vec2(0, 1), wr::Vec2(0, 1), wr::Vec2(0, 1), wr::Vec2(100, -200),
                               wr::Vec2(300, 120));
  // Top-left corner at (100, 200) from the screen's top-left.
  bridge->ShowNative2(button);
  bridge->ShowNative2(button->rectTransform());
  EXPECT_EQ(TakeCalls(),
            (std::vector<std::string>{"ShowNative2|-50.0|140.0", "ShowNative2|100.0|200.0|300.0|120.0"}));
  // The raw test flag keeps native adverts off even with the auto pipeline on.
  bridge->isTest = true;
  bridge->ShowNative2(button);
  bridge->ShowNative2(button->rectTransform());
  EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(JniBridge, ExceptionInAHostMethodIsClearedLoggedAndAnsweredByTheFallback) {
  wr::LogCapture log;
  // throwNext makes the named method throw on its next call. The call is still recorded, so
  // getChannel and openVideo both appear in the list at the end.
  CallStaticVoid("throwNext", "(Ljava/lang/String;)V", JavaString("getChannel"));
  EXPECT_EQ(bridge->getChannel(), "xiaomi");  // the cached answer
  EXPECT_FALSE(Env()->ExceptionCheck());
  EXPECT_TRUE(log.Contains(
      wr::LogLevel::Error,
      "Host: getChannel failed: threw java.lang.IllegalStateException: host failure in getChannel"));
  // The link keeps working after it.
  EXPECT_EQ(bridge->getAge(), 12);

  // A video the host fails to start pays at once, as without a host.
  bool paid = false;
  CallStaticVoid("throwNext", "(Ljava/lang/String;)V", JavaString("openVideo"));
  bridge->openVideo([&] { paid = true; });
  EXPECT_TRUE(paid);
  EXPECT_FALSE(Env()->ExceptionCheck());
  EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"getChannel", "getAge", "openVideo"}));
}

TEST_F(JniBridge, MissingActivityOrMethodAnswersTheFallback) {
  wr::LogCapture log;
  CallStaticVoid("clearActivity", "()V");
  // The host would say 12, so 8 shows that the bridge's own fallback answered.
  EXPECT_EQ(bridge->getAge(), 8);
  EXPECT_TRUE(log.Contains("Host: getAge: no current activity"));
  CallStaticVoid("install", "()V");
  // A method the activity lacks: the lookup's NoSuchMethodError is cleared.
  EXPECT_FALSE(link->CallInt("getSpeed").has_value());
  EXPECT_FALSE(Env()->ExceptionCheck());
  EXPECT_TRUE(log.Contains("Host: getSpeed failed: no method ()I"));
  // The activity is fetched afresh: the new one answers.
  EXPECT_EQ(bridge->getAge(), 12);
}

TEST_F(JniBridge, RewardNoticeFromAJavaThreadPaysOnTheMainThreadOnce) {
  int paid = 0;
  std::thread::id paidOn;
  bridge->openVideo([&] {
    ++paid;
    paidOn = std::this_thread::get_id();
  });
  // The checks below do not wait, so noticeFromThread must return only after its thread has
  // posted.
  CallStaticVoid("noticeFromThread", "(Ljava/lang/String;Ljava/lang/String;)V", JavaString("RewardNode"),
                 JavaString("RewardSuccess"));
  EXPECT_EQ(paid, 0);  // queued, not run on the Java thread
  EXPECT_EQ(link->PendingNotices(), 1u);
  // Plays the part of the application loop: the callback runs on whichever thread calls this, here
  // the test's own.
  link->DeliverNotices();
  EXPECT_EQ(paid, 1);
  EXPECT_EQ(paidOn, std::this_thread::get_id());
  // A repeated notice for the same video pays nothing more.
  CallStaticVoid("noticeFromThread", "(Ljava/lang/String;Ljava/lang/String;)V", JavaString("RewardNode"),
                 JavaString("RewardSuccess"));
  link->DeliverNotices();
  EXPECT_EQ(paid, 1);
  // A notice for another object is not the reward receiver's.
  bridge->openVideo([&] { ++paid; });
  // A new video is waiting for its reward by now, so the unchanged count shows that the object
  // name is compared, not merely that nothing was due.
  CallStaticVoid("noticeFromThread", "(Ljava/lang/String;Ljava/lang/String;)V", JavaString("SomethingElse"),
                 JavaString("RewardSuccess"));
  link->DeliverNotices();
  EXPECT_EQ(paid, 1);
}

// Runs without the fixture and so checks the JVM itself. A class that cannot be found leaves the
// link usable but without a host: calls give an empty optional, and the lookup's Java exception is
// cleared.
TEST(JniHostLinkSetup, UnknownActivityClassMeansNoHost) {
  ASSERT_NE(Jvm(), nullptr);
  wr::LogCapture log;
  wr::JniHostLink link(Jvm(), "wr/testhost/NoSuchActivity");
  EXPECT_FALSE(link.HasHost());
  EXPECT_FALSE(link.CallInt("getAge").has_value());
  EXPECT_FALSE(Env()->ExceptionCheck());
  EXPECT_TRUE(log.Contains("Host: activity class wr/testhost/NoSuchActivity not found"));
}

}  // namespace
}  // namespace game

#else

// Leaves a visible skipped entry in builds without JNI. It can reuse the fixture's name because
// only one of the two branches is compiled.
TEST(JniBridge, NeedsAJdk) {
  GTEST_SKIP() << "no JDK was found when the build was configured (scripts/bootstrap installs "
                  "openjdk-17-jdk-headless); the JNI host link is not built or tested";
}

#endif
