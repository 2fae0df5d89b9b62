#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/scene/Component.h"

namespace wr {
class HostLink;
class RectTransform;
class Button;
}  // namespace wr

namespace game {

// The one way to the Android host: every operation names a method of the
// host's current activity. Off Android (no host link with a host behind it)
// and in test mode no host call is made and each operation answers its
// fallback: the cached answers below, which start as the values the game
// expects before the host has been asked.
class Constant : public wr::Component {
  WR_COMPONENT(Constant)
 public:
  static inline wr::Handle<Constant> instance;  // the first bridge to wake; never replaced

  bool isTest = false;
  bool isAutoPipeline = true;  // while set, test mode is off whatever isTest says
  int32_t nStatus = 0;
  bool bAdProj = true;
  bool bReward = true;
  int32_t nPlan = 0;
  std::string sChannel = "xiaomi";
  int32_t nAge = 8;  // years
  // Where "openDialog" sends players who ask for customer service.
  std::string serviceEmail = "kefu@xinghe-games.cn";
  // The pending rewarded-video listener; at most one (the latest request).
  wr::Event<> rewardEvent;

  void Awake() override;

  bool IsTest() const { return isTest && !isAutoPipeline; }
  // A host application is there to answer (the Android build).
  bool OnAndroid() const;

  int32_t getStatus();
  bool getAdProj();
  bool getReward();
  std::string getChannel();
  std::string getRuanZhu();
  std::string getSoftware();
  int32_t getAge();
  int32_t getPlan();

  void exit();
  void moreGame();
  void clickYS();
  void Yinsi() { clickYS(); }
  void clickKF();
  void kefu() { clickKF(); }
  void install();
  // Shows a rewarded video; `call` runs when the host reports it watched to
  // the reward point (at once off Android and in test mode), once only.
  // Replaces any earlier pending request.
  void openVideo(std::function<void()> call);
  void changeState(int32_t num);
  void ChangeState(int32_t num) { changeState(num); }
  void showTip(const std::string& s);
  void wuchu();
  void openNativeIcon() {}
  void closeNativeIcon() {}
  // Native advert placement over a button: its top-left corner shifted up
  // and left by half its size, in screen pixels with a top-left origin.
  void ShowNative2(wr::Button* button);
  // Over a rectangle: the unshifted top-left corner and the size.
  void ShowNative2(wr::RectTransform* rect);

  void androidJni(const std::string& name);
  wr::HostLink* getAndroidJo() const;

  static void DescribeFields(wr::FieldList<Constant>& f);

 private:
  // The host to call, or null when the rules say to answer the fallback.
  wr::HostLink* HostForCall() const;
};

}  // namespace game
