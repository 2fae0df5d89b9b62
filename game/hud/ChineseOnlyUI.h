#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/Handle.h"
#include "engine/scene/Component.h"

namespace wr {
class Scene;
class Text;
class WorldText;
namespace loc {
class LocalizationTable;
}
}  // namespace wr

namespace game {

// Keeps every text on screen Chinese. Many labels of the scenes and templates
// were authored in English and some readouts are composed at run time in
// English ("12.5 km / 50 km", "v 1.2.3"), so four times a second (real time,
// so a paused game is swept too) and after every scene load it walks every
// text of every loaded scene, inactive ones included, gives it the game's
// Chinese font and replaces known English texts by their Chinese form.
class ChineseOnlyUI : public wr::Component {
  WR_COMPONENT(ChineseOnlyUI)
 public:
  static constexpr const char* kObjectName = "Chinese UI";
  static constexpr const char* kUiFont = "Font/DouyinSansB";
  static constexpr const char* kTmpFont = "Font/DouyinSansB SDF";
  static constexpr double kSweepInterval = 0.25;  // unscaled seconds

  static inline wr::Handle<ChineseOnlyUI> instance;

  std::unordered_map<std::string, std::string> translations;
  std::string uiFont;   // empty when the font is not available
  std::string tmpFont;
  double nextSweep = 0;

  // Creates the persistent "Chinese UI" object once per engine run.
  static ChineseOnlyUI* Install();

  void Awake() override;
  void OnDestroy() override;
  void LateUpdate() override;

  // Builds `translations` from a term table (index 4 is Chinese) plus "G".
  void BuildTranslations(const wr::loc::LocalizationTable* table);
  std::string Translate(const std::string& current) const;
  // One sweep over every loaded scene (the persistent one included).
  void ApplyToScenes();
  // Texts written by the last sweep (fonts and strings), for tests and the bench.
  int LastSweepWrites() const { return lastWrites_; }
  int LastSweepVisited() const { return lastVisited_; }
  // The next sweep looks every text up again (a scene load does this too).
  void ForgetVisits() { seen_.clear(); }

  static void DescribeFields(wr::FieldList<ChineseOnlyUI>& f);

 private:
  void SweepText(wr::Text& text);
  void SweepWorldText(wr::WorldText& text);
  uint64_t sceneLoadedKey_ = 0;
  int lastWrites_ = 0;
  int lastVisited_ = 0;
  // Per text component: the string it held after its last visit. A text that
  // still holds it needs no lookup, which keeps a sweep of a busy HUD cheap.
  std::unordered_map<const void*, std::string> seen_;
};

// "12.5 km / 50 km" -> "12.5"; empty when `text` is not that readout (only
// the journey's 50 km total is recognised). Digits, '.' and ',' only.
std::string_view MatchDistanceProgress(std::string_view text);
// "3,200 km" -> "3,200"; empty otherwise.
std::string_view MatchDistance(std::string_view text);

// The interface language preference. The game is Chinese only: whatever the
// menu's language button asks for, "zh" is stored under "lang".
class LocalizationManager {
 public:
  static LocalizationManager& GetInstance();
  void setLang(const std::string& language);

 private:
  LocalizationManager() = default;
};

}  // namespace game
