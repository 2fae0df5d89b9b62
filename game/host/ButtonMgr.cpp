/*
 * Decides from the host's answers whether a menu button appears, and turns its clicks into calls
 * on the host bridge. Start passes the reward state or channel from Constant to ShownFor, and only
 * if that agrees does it activate the object and hook up Click. The bridge is looked up again on
 * each click, and OnDestroy removes the hook.
 */
#include "game/host/ButtonMgr.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Sprite.h"
#include "game/host/Constant.h"
#include "packages/localization/Localization.h"

namespace game {

// Channels match exactly: hw shows LANG, while hwedu shows KEFU. With xiaomi, YINSI and AGE appear
// but KEFU, MOREGAME and LANG do not.
bool ButtonMgr::ShownFor(BTN kind, bool reward, const std::string& channel) {
  switch (kind) {
    case BTN::REWARD:
      return reward;
    case BTN::MOREGAME:
      return channel == "oppo";
    case BTN::YINSI:
      return channel != "none" && channel != "overseas";
    case BTN::KEFU:
      return channel == "oppo" || channel == "vivo" || channel == "hwedu";
    case BTN::EXIT:
      return true;
    case BTN::AGE:
      return channel != "overseas";
    case BTN::LANG:
      return channel == "hw";
    case BTN::INSTALL:
    case BTN::NATIVEICON:
      return false;
  }
  return false;
}

// Hiding comes first, so each early return below leaves the button hidden.
void ButtonMgr::Start() {
  gameObject().SetActive(false);
  Constant* bridge = Constant::instance.Get();
  if (!bridge) {
    wr::Log::Warning("Host: ButtonMgr on " + gameObject().Name() + " has no host bridge; stays hidden");
    return;
  }
  // Only the kinds that depend on it ask the host, so the log shows what
  // each button really asked.
  bool reward = kind == BTN::REWARD && bridge->getReward();
  // ShownFor does not read the channel for REWARD and EXIT; if a rule there starts to, this line
  // must change too.
  std::string channel = kind == BTN::REWARD || kind == BTN::EXIT ? std::string() : bridge->getChannel();
  if (!ShownFor(kind, reward, channel)) return;
  if (kind == BTN::AGE) {
    // An age of 8 gives My/Textrues/8. If that sprite is missing, the image is left as it was and
    // the button still shows.
    std::string path = "My/Textrues/" + std::to_string(bridge->getAge());
    wr::Image* image = gameObject().GetComponent<wr::Image>();
    if (image && wr::FindSprite(path))
      image->SetSpritePath(path);
    else
      wr::Log::Warning("Host: no age-rating picture at " + path);
  }
  gameObject().SetActive(true);
  // bound_ stops a second run of Start from adding another listener, which would make one click
  // act twice.
  if (auto* button = gameObject().GetComponent<wr::Button>(); button && !bound_) {
    wr::Handle<ButtonMgr> self = this;
    clickId_ = button->onClick.Add([self] {
      if (ButtonMgr* b = self.Get()) b->Click();
    });
    bound_ = true;
  }
}

void ButtonMgr::OnDestroy() {
  if (!bound_) return;
  if (auto* button = gameObject().GetComponent<wr::Button>()) button->onClick.Remove(clickId_);
  bound_ = false;
}

void ButtonMgr::clickReward() {
  if (Constant* bridge = Constant::instance.Get()) bridge->openVideo([] { wr::Log::Info("激励回调成功"); });
}

void ButtonMgr::Click() {
  Constant* bridge = Constant::instance.Get();
  if (!bridge) {
    wr::Log::Warning("Host: button " + gameObject().Name() + " clicked with no host bridge");
    return;
  }
  switch (kind) {
    case BTN::REWARD:
      clickReward();
      break;
    case BTN::MOREGAME:
      bridge->moreGame();
      break;
    case BTN::YINSI:
      bridge->clickYS();
      break;
    case BTN::KEFU:
      bridge->clickKF();
      break;
    case BTN::EXIT:
      // In test mode this call already asks the engine to quit, so the check below leaves that
      // mode out.
      bridge->exit();
      // On Android the host closes the app; the desktop has no host, and an
      // exit button that does nothing would strand the player.
      if (!bridge->OnAndroid() && !bridge->IsTest()) wr::Engine::Current().RequestQuit();
      break;
    case BTN::LANG: {
      // Flips between the two interface languages and remembers the choice.
      bool toEnglish = wr::loc::LocalizationManager::CurrentLanguageCode() != "en";
      // Any current code other than en switches to English. The choice was read before the switch,
      // so the value saved below matches it.
      if (toEnglish)
        wr::loc::LocalizationManager::SetCurrentLanguage("English", "en");
      else
        wr::loc::LocalizationManager::SetCurrentLanguage("Chinese", "zh");
      if (auto* prefs = wr::Engine::Current().Service<wr::PreferenceStore>())
        prefs->SetString("lang", toEnglish ? "en" : "zh");
      break;
    }
    case BTN::AGE:
    case BTN::INSTALL:
    case BTN::NATIVEICON:
      break;
  }
}

void ButtonMgr::DescribeFields(wr::FieldList<ButtonMgr>& f) {
  f.Add("kind", &ButtonMgr::kind);
}

}  // namespace game
