/*
 * Wraps the calls to the Android host and supplies an answer when there is no host to ask. The
 * getters and actions go through HostForCall, which returns null in test mode or without a host; a
 * getter then falls back to a fixed or cached value and an action sends nothing. Cached fields are
 * overwritten by each successful host answer, so they hold the last known one. Rewarded videos
 * keep one pending listener in rewardEvent, and the ShowNative2 overloads turn UI rectangles into
 * screen pixels before calling the host.
 */
#include "game/host/Constant.h"

#include <cstdio>
#include <memory>

#include "engine/core/Log.h"
#include "engine/platform/HostLink.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"

namespace game {
namespace {

const char* TrueFalse(bool b) {
  return b ? "True" : "False";
}

// Keeps six significant digits without trailing zeros: 128.5 gives 128.5 and 200 gives 200.
std::string Num(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
  return buf;
}

std::string Point(wr::Vec2 p) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "(%.2f, %.2f)", static_cast<double>(p.x), static_cast<double>(p.y));
  return buf;
}

struct Placement {
  float w = 0, h = 0;
  wr::Vec2 topLeft{0};  // screen pixels, origin top-left
};

// The rectangle's size and its top-left corner on screen, through the
// camera of the nearest canvas above it; false without a canvas.
bool Place(const wr::RectTransform& rect, Placement& out) {
  // The size is filled in before the canvas search, so it is valid even when the result is false.
  out.w = rect.Width();
  out.h = rect.Height();
  wr::Canvas* canvas = wr::Canvas::FindFor(rect.gameObject());
  if (!canvas) return false;
  // An overlay canvas has no camera in its projection, so null is passed for it.
  const wr::UiCamera* camera =
      canvas->RenderMode() == wr::CanvasRenderMode::ScreenSpaceOverlay ? nullptr : canvas->WorldCamera();
  // The root canvas's own screen height wins when it is positive; the global screen height is only
  // the fallback. The vertical flip depends on this value.
  float screenHeight = static_cast<float>(wr::Screen::Get().height);
  if (wr::Canvas* root = canvas->RootCanvas(); root && root->ScreenSize().y > 0)
    screenHeight = root->ScreenSize().y;
  wr::Vec3 corner = rect.WorldCorners()[1];
  // Already top-left origin: the same flip as H - p.y from a bottom-left point.
  wr::Vec3 q = wr::rect_utility::WorldToScreenPoint(camera, corner, screenHeight);
  out.topLeft = wr::Vec2(q.x, q.y);
  return true;
}

}  // namespace

// The first bridge to wake takes the instance handle; a later one leaves it alone, so callers keep
// reading the same cached answers.
void Constant::Awake() {
  wr::Log::Info("Constant Start");
  if (!instance) instance = this;
}

// Needs both the link service and a host behind it; a link alone does not count.
bool Constant::OnAndroid() const {
  wr::HostLink* host = getAndroidJo();
  return host && host->HasHost();
}

// Uses CurrentOrNull so that a call made with no engine running yields null.
wr::HostLink* Constant::getAndroidJo() const {
  wr::Engine* engine = wr::Engine::CurrentOrNull();
  return engine ? engine->Service<wr::HostLink>() : nullptr;
}

// Callers must check for null, which covers test mode, no engine, no link service and a link with
// no host.
wr::HostLink* Constant::HostForCall() const {
  if (IsTest() || !OnAndroid()) return nullptr;
  return getAndroidJo();
}

// The value getters share this shape. The log line shows the cached value from before the host is
// asked, test mode answers a constant without touching the cache, and a host call that yields no
// value leaves the last answer in place.
int32_t Constant::getStatus() {
  wr::Log::Info("getStatus" + std::to_string(nStatus));
  if (IsTest()) return 0;
  if (wr::HostLink* host = HostForCall())
    if (auto v = host->CallInt("getStatus")) nStatus = *v;
  return nStatus;
}

bool Constant::getAdProj() {
  wr::Log::Info(std::string("getAdProj") + TrueFalse(bAdProj));
  if (IsTest()) return false;
  if (wr::HostLink* host = HostForCall())
    if (auto v = host->CallBool("getAdProj")) bAdProj = *v;
  return bAdProj;
}

// Off Android this answers the cached flag, which starts as true, while test mode always answers
// false.
bool Constant::getReward() {
  wr::Log::Info(std::string("getReward：") + TrueFalse(bReward));
  if (IsTest()) return false;
  if (wr::HostLink* host = HostForCall())
    if (auto v = host->CallBool("getReward")) bReward = *v;
  return bReward;
}

std::string Constant::getChannel() {
  wr::Log::Info("getChannel：" + sChannel);
  if (IsTest()) return "none";
  if (wr::HostLink* host = HostForCall())
    if (auto v = host->CallString("getChannel")) sChannel = *v;
  return sChannel;
}

// Not cached: each call asks the host again, and a failed call gives the literal below.
std::string Constant::getRuanZhu() {
  wr::Log::Info("getRuanZhu");
  if (IsTest()) return "";
  if (wr::HostLink* host = HostForCall())
    if (auto v = host->CallString("getRuanZhu")) return *v;
  return "星河";
}

std::string Constant::getSoftware() {
  wr::Log::Info("getSoftware");
  if (IsTest()) return "";
  if (wr::HostLink* host = HostForCall())
    if (auto v = host->CallString("getSoftware")) return *v;
  return "";
}

// Test mode answers 18, whereas the cached value off Android starts at 8.
int32_t Constant::getAge() {
  wr::Log::Info("getAge：" + std::to_string(nAge));
  if (IsTest()) return 18;
  if (wr::HostLink* host = HostForCall())
    if (auto v = host->CallInt("getAge")) nAge = *v;
  return nAge;
}

int32_t Constant::getPlan() {
  wr::Log::Info("getPlan" + std::to_string(nPlan));
  if (IsTest()) return 0;
  if (wr::HostLink* host = HostForCall())
    if (auto v = host->CallInt("getPlan")) nPlan = *v;
  return nPlan;
}

// For host methods without arguments; the call's result is dropped, so callers cannot tell whether
// it succeeded.
void Constant::androidJni(const std::string& name) {
  if (wr::HostLink* host = HostForCall()) host->CallVoid(name);
}

// Test mode quits through the engine. Without a host and outside test mode nothing happens here,
// and ButtonMgr::Click requests the quit itself.
void Constant::exit() {
  wr::Log::Info("exit");
  if (IsTest()) {
    if (wr::Engine* engine = wr::Engine::CurrentOrNull()) engine->RequestQuit();
    return;
  }
  androidJni("exit");
}

void Constant::moreGame() {
  wr::Log::Info("moreGame");
  androidJni("moreGame");
}

void Constant::clickYS() {
  if (IsTest()) return;
  wr::Log::Info("clickYS");
  androidJni("clickYS");
}

void Constant::clickKF() {
  if (IsTest()) return;
  wr::Log::Info("clickKF");
  if (wr::HostLink* host = HostForCall()) {
    // The host gets two strings, in this order: the dialog's caption and then the mail address.
    const wr::HostArg args[] = {std::string("客服邮箱"), serviceEmail};
    host->CallVoid("openDialog", args);
  }
}

void Constant::install() {
  wr::Log::Info("Click Install");
}

void Constant::openVideo(std::function<void()> call) {
  wr::Log::Info("openVideo");
  // Clearing first drops the listener of an earlier request, so a late notice cannot pay for both.
  rewardEvent.RemoveAll();
  // One video pays once: the listener disarms itself when it has run, so a
  // repeated success notice for the same request pays nothing more.
  auto paid = std::make_shared<bool>(false);
  // The flag is shared through a pointer, so copies of this listener see the same state. It is set
  // before call runs, so a notice arriving during the call is ignored as well.
  rewardEvent.Add([paid, call = std::move(call)] {
    if (*paid) {
      wr::Log::Info("Host: repeated reward notice for a video already paid; ignored");
      return;
    }
    *paid = true;
    if (call) call();
  });
  // The listener is already registered at this point, because both a host notice and the direct
  // Invoke below need it in place.
  wr::HostLink* host = HostForCall();
  // A host that cannot show the video (the call failed or threw) is treated
  // like no host at all: the reward is paid at once, as on the desktop.
  if (!host || !host->CallVoid("openVideo")) rewardEvent.Invoke();
}

void Constant::changeState(int32_t num) {
  wr::Log::Info("changeState" + std::to_string(num));
  if (wr::HostLink* host = HostForCall()) {
    const wr::HostArg args[] = {num};
    host->CallVoid("changeState", args);
  }
}

void Constant::showTip(const std::string& s) {
  if (IsTest()) return;
  wr::Log::Info("showTip：" + s);
  if (wr::HostLink* host = HostForCall()) {
    const wr::HostArg args[] = {s};
    host->CallVoid("showTip", args);
  }
}

void Constant::wuchu() {
  if (IsTest()) return;
  wr::Log::Info("wuchu");
  androidJni("wuchu");
}

// With a top-left corner at (300, 200) and a size of 100 by 40, the host receives x = 300 - 50 =
// 250 and y = 200 - 20 = 180.
void Constant::ShowNative2(wr::Button* button) {
  wr::RectTransform* rect = button ? button->gameObject().GetComponent<wr::RectTransform>() : nullptr;
  if (!rect) {
    wr::Log::Warning("ShowNative2: the button has no rectangle");
    return;
  }
  // The size is read here as well as in Place so that it can be logged before the canvas search.
  Placement p;
  p.w = rect->Width();
  p.h = rect->Height();
  wr::Log::Info("按钮宽: " + Num(p.w) + ", 高: " + Num(p.h));
  if (!Place(*rect, p)) {
    wr::Log::Warning("ShowNative2: 找不到父 Canvas");
    return;
  }
  wr::Log::Info("按钮左上角（屏幕左上角原点）: " + Point(p.topLeft));
  float x = p.topLeft.x - p.w * 0.5f;
  float y = p.topLeft.y - p.h * 0.5f;
  wr::Log::Info("ShowNative2:" + Num(x) + "," + Num(y));
  // The raw flag: a test build never places native adverts, auto-pipeline or not.
  if (isTest || !OnAndroid()) return;
  const wr::HostArg args[] = {x, y};
  // The link cannot be null here, since OnAndroid has just found it.
  getAndroidJo()->CallVoid("ShowNative2", args);
}

// Unlike the button overload, this sends four arguments: the corner as it is, then width and
// height.
void Constant::ShowNative2(wr::RectTransform* rect) {
  if (!rect) {
    wr::Log::Info("ShowNative2: rt 为空");
    return;
  }
  Placement p;
  p.w = rect->Width();
  p.h = rect->Height();
  wr::Log::Info("矩形宽: " + Num(p.w) + ", 高: " + Num(p.h));
  if (!Place(*rect, p)) {
    wr::Log::Info("ShowNative2: 找不到父 Canvas");
    return;
  }
  wr::Log::Info("矩形左上角（屏幕左上角原点）: " + Point(p.topLeft));
  wr::Log::Info("ShowNative2(rect):" + Num(p.topLeft.x) + "," + Num(p.topLeft.y) + " size:" + Num(p.w) + "x" +
                Num(p.h));
  if (isTest || !OnAndroid()) return;
  const wr::HostArg args[] = {p.topLeft.x, p.topLeft.y, p.w, p.h};
  getAndroidJo()->CallVoid("ShowNative2", args);
}

void Constant::DescribeFields(wr::FieldList<Constant>& f) {
  f.Add("isTest", &Constant::isTest)
      .Add("isAutoPipeline", &Constant::isAutoPipeline)
      .Add("nStatus", &Constant::nStatus)
      .Add("bAdProj", &Constant::bAdProj)
      .Add("bReward", &Constant::bReward)
      .Add("nPlan", &Constant::nPlan)
      .Add("sChannel", &Constant::sChannel)
      .Add("nAge", &Constant::nAge)
      .Add("serviceEmail", &Constant::serviceEmail);
}

}  // namespace game
