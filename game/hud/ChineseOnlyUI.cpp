/*
 * Sweeps the text components of the loaded scenes, sets their font and swaps known strings for
 * Chinese ones. Awake picks the fonts, builds the lookup map and subscribes to scene loads;
 * ApplyToScenes then runs from that event and from a timer in LateUpdate, handing each text to
 * SweepText or SweepWorldText, which both use Translate. The seen_ map links one sweep to the next
 * and lets unchanged texts be skipped. LocalizationManager at the end is separate and only stores
 * the language preference.
 */
#include "game/hud/ChineseOnlyUI.h"

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Widgets.h"
#include "engine/ui/WorldText.h"
#include "engine/ui/text/FontLibrary.h"
#include "packages/localization/Localization.h"

namespace game {

namespace {
constexpr int kChineseColumn = 4;
constexpr std::string_view kVersionPrefix = "v ";
constexpr std::string_view kVersionChinese = "版本 ";
constexpr std::string_view kKm = " km";
constexpr std::string_view kProgressTail = " km / 50 km";

bool IsNumberChar(char c) { return (c >= '0' && c <= '9') || c == '.' || c == ','; }

// The leading run of [\d.,]+ when it is the whole of `text` minus `tail`.
std::string_view ValueBefore(std::string_view text, std::string_view tail) {
  // A text no longer than the tail holds no number, and returning here also keeps the unsigned
  // subtraction from wrapping.
  if (text.size() <= tail.size() || text.substr(text.size() - tail.size()) != tail) return {};
  std::string_view value = text.substr(0, text.size() - tail.size());
  // One foreign character rejects the whole value: "12.5 km / 50 km" tested against " km" leaves
  // "12.5 km / 50", whose spaces and slash fail.
  for (char c : value)
    if (!IsNumberChar(c)) return {};
  return value;
}

bool FontAvailable(const char* path) {
  wr::UiSystem* ui = wr::UiSystem::Find();
  return ui && ui->Fonts().Contains(path);
}
}  // namespace

std::string_view MatchDistanceProgress(std::string_view text) { return ValueBefore(text, kProgressTail); }
std::string_view MatchDistance(std::string_view text) { return ValueBefore(text, kKm); }

ChineseOnlyUI* ChineseOnlyUI::Install() {
  wr::Engine* engine = wr::Engine::CurrentOrNull();
  if (!engine) return nullptr;
  if (ChineseOnlyUI* existing = instance.Get()) return existing;
  // instance is only set in Awake, so this search covers a component that exists but has not been
  // through Awake.
  if (ChineseOnlyUI* found = engine->FindObjectOfType<ChineseOnlyUI>(true)) return found;
  wr::Scene& persistent = engine->Scenes().Persistent();
  wr::GameObject* object = persistent.CreateObject(kObjectName);
  return object->AddComponent<ChineseOnlyUI>();
}

void ChineseOnlyUI::Awake() {
  instance = this;
  uiFont = FontAvailable(kUiFont) ? kUiFont : "";
  tmpFont = FontAvailable(kTmpFont) ? kTmpFont : "";
  if (uiFont.empty()) wr::Log::Warning("Chinese UI: font " + std::string(kUiFont) + " is missing; text fonts are left alone");

  if (!wr::loc::LocalizationManager::IsInitialized()) wr::loc::LocalizationManager::Initialize();
  const wr::loc::LocalizationTable* table = wr::loc::LocalizationManager::Table();
  if (!table) wr::Log::Warning("Chinese UI: no language table; only the pattern rules apply");
  // A null table is accepted here and leaves just the gear letter in the map.
  BuildTranslations(table);
  if (wr::loc::LocalizationManager::IsInitialized()) wr::loc::LocalizationManager::SetCurrentLanguage("Chinese", "zh");

  wr::Handle<ChineseOnlyUI> self = this;
  if (wr::Engine* engine = wr::Engine::CurrentOrNull())
    sceneLoadedKey_ = engine->Scenes().sceneLoaded.Add([self](wr::Scene&, wr::LoadSceneMode) {
      if (ChineseOnlyUI* ui = self.Get()) {
        // Dropping the cache first makes the sweep after a load look every text up afresh.
        ui->seen_.clear();
        ui->ApplyToScenes();
      }
    });
}

void ChineseOnlyUI::OnDestroy() {
  if (wr::Engine* engine = wr::Engine::CurrentOrNull()) engine->Scenes().sceneLoaded.Remove(sceneLoadedKey_);
  // A later component may have taken over instance in its own Awake; that one must not be cleared.
  if (instance.Get() == this) instance.Reset();
}

void ChineseOnlyUI::BuildTranslations(const wr::loc::LocalizationTable* table) {
  translations.clear();
  if (table) {
    for (const wr::loc::Term& term : table->Terms()) {
      // A term needs at least five entries and a filled fifth one; otherwise it has no Chinese
      // text to offer and is skipped.
      if (term.entries.size() <= kChineseColumn || term.entries[kChineseColumn].empty()) continue;
      const std::string& chinese = term.entries[kChineseColumn];
      // A text shared by several terms ends up with the last term's Chinese.
      translations[term.key] = chinese;
      // Text in any language of the term leads to the Chinese one. The Chinese entry is mapped as
      // well, to itself unless a later term claims the same string, so a translated label normally
      // stays put on the next sweep.
      for (const std::string& entry : term.entries)
        if (!entry.empty()) translations[entry] = chinese;
    }
  }
  // The gearbox readout's gear letter.
  translations["G"] = "挡";
}

std::string ChineseOnlyUI::Translate(const std::string& current) const {
  if (current.empty()) return current;
  // Exact table matches win over the patterns below, so a term can override how a version or
  // distance text is rendered.
  if (auto it = translations.find(current); it != translations.end()) return it->second;
  // Only the prefix is replaced: "v 1.2.3" becomes "版本 1.2.3".
  if (current.compare(0, kVersionPrefix.size(), kVersionPrefix) == 0)
    return std::string(kVersionChinese) + current.substr(kVersionPrefix.size());
  if (std::string_view v = MatchDistanceProgress(current); !v.empty()) return std::string(v) + " 公里 / 50 公里";
  if (std::string_view v = MatchDistance(current); !v.empty()) return std::string(v) + " 公里";
  return current;
}

void ChineseOnlyUI::SweepText(wr::Text& text) {
  // Rich texts take the tmpFont path and plain ones uiFont; an empty path means the font was not
  // found and the text keeps its own.
  const std::string& font = text.RichText() ? tmpFont : uiFont;
  auto it = seen_.find(&text);
  // Both the string and the font must still match, so a label that code has rewritten or given
  // another font is handled again.
  if (it != seen_.end() && it->second == text.GetText() && (font.empty() || text.FontPath() == font)) return;
  if (!font.empty() && text.FontPath() != font) {
    text.SetFontPath(font);
    ++lastWrites_;
  }
  // What the player types stays as typed.
  if (!wr::InputField::IsInputFieldText(text)) {
    std::string translated = Translate(text.GetText());
    if (translated != text.GetText()) {
      text.SetText(translated);
      ++lastWrites_;
    }
  }
  // The string is stored after translation, which is what the next sweep will find if nobody
  // touches the label. The pointer is only a key and is never followed.
  seen_[&text] = text.GetText();
}

void ChineseOnlyUI::SweepWorldText(wr::WorldText& text) {
  // World texts have no entry in seen_, so they are looked up in full on each sweep.
  if (!uiFont.empty() && text.fontPath != uiFont) {
    text.fontPath = uiFont;
    ++lastWrites_;
  }
  std::string translated = Translate(text.text);
  if (translated != text.text) {
    text.SetText(translated);
    ++lastWrites_;
  }
}

void ChineseOnlyUI::ApplyToScenes() {
  lastWrites_ = 0;
  lastVisited_ = 0;
  wr::Engine* engine = wr::Engine::CurrentOrNull();
  if (!engine) return;
  for (wr::GameObject* object : engine->AllObjects(true)) {
    for (auto& c : object->Components()) {
      if (auto* text = wr::ComponentCast<wr::Text>(c.get())) {
        ++lastVisited_;
        SweepText(*text);
      } else if (auto* world = wr::ComponentCast<wr::WorldText>(c.get())) {
        ++lastVisited_;
        SweepWorldText(*world);
      }
    }
  }
  // Forget texts that are gone so the cache follows the scene, not history.
  if (seen_.size() > static_cast<size_t>(lastVisited_) * 2 + 64) seen_.clear();
}

void ChineseOnlyUI::LateUpdate() {
  wr::Engine* engine = wr::Engine::CurrentOrNull();
  if (!engine) return;
  double now = engine->Time().unscaledTime;
  if (now < nextSweep) return;
  // Counted from now rather than from the old due time, so a long frame is followed by one sweep
  // and not by several to catch up.
  nextSweep = now + kSweepInterval;
  ApplyToScenes();
}

void ChineseOnlyUI::DescribeFields(wr::FieldList<ChineseOnlyUI>& f) {
  f.Add("uiFont", &ChineseOnlyUI::uiFont)
      .Add("tmpFont", &ChineseOnlyUI::tmpFont)
      .Add("nextSweep", &ChineseOnlyUI::nextSweep)
      .AddStatic("instance", &ChineseOnlyUI::instance);
}

LocalizationManager& LocalizationManager::GetInstance() {
  static LocalizationManager Instance;
  return Instance;
}

void LocalizationManager::setLang(const std::string& language) {
  // The requested language only reaches the log; the stored value is the same for every request.
  if (language != "zh") wr::Log::Info("Localization: language " + language + " asked for; the game stays Chinese");
  wr::Engine* engine = wr::Engine::CurrentOrNull();
  auto* prefs = engine ? engine->Service<wr::PreferenceStore>() : nullptr;
  if (prefs) prefs->SetString("lang", "zh");
}

}  // namespace game
