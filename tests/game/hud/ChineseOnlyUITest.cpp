/*
 * Tests the sweep that turns the texts on screen into Chinese and gives them a Chinese font. Each
 * test starts with a small translation table loaded and the sweep installed. It then either asks
 * for single translations or loads a canvas and reads the texts back after the load, after a
 * direct sweep or after some frames. The stored language is covered as well: it stays Chinese even
 * when another one is asked for.
 */
#include "game/hud/ChineseOnlyUI.h"

#include <gtest/gtest.h>

#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "engine/ui/WorldText.h"
#include "packages/localization/Localization.h"
#include "tests/game/hud/HudFixture.h"

namespace game {
namespace {

// Two terms share the Russian "Продолжить": the later term's Chinese wins.
constexpr const char* kTable = R"({
  "languages": [{"name": "English", "code": "en"}, {"name": "Russian", "code": "ru"}, {"name": "German", "code": "de"},
                {"name": "French", "code": "fr"}, {"name": "Chinese", "code": "zh"}],
  "terms": [
    {"key": "Continue", "entries": ["Continue", "Продолжить", "Weiter", "Continuer", "继续"]},
    {"key": "Resume", "entries": ["Resume", "Продолжить", "Fortsetzen", "Reprendre", "继续游戏"]},
    {"key": "Untranslated", "entries": ["Untranslated", "", "", "", ""]},
    {"key": "Jump", "entries": ["Jump"]}
  ]})";

class ChineseSweep : public test::HudFixture {
 protected:
  // The table goes in before the sweep is installed, so its terms are there from the first lookup
  // on.
  void SetUp() override {
    HudFixture::SetUp();
    auto table = wr::loc::LocalizationTable::Parse(kTable);
    ASSERT_TRUE(table);
    wr::loc::LocalizationManager::Initialize(*table);
    sweep = ChineseOnlyUI::Install();
    ASSERT_NE(sweep, nullptr);
  }
  // Goes through a real scene load because the load itself sets off a sweep. The builder is copied
  // into the registration, which outlasts this call.
  wr::Scene& Load(const std::function<void(wr::GameObject&)>& build) {
    engine.Scenes().RegisterScene("Test", [build](wr::Scene& s) { build(wr::ui_build::CreateCanvas(s, "Canvas")->gameObject()); });
    engine.Scenes().LoadSceneImmediate("Test");
    return *engine.Scenes().ActiveScene();
  }
  ChineseOnlyUI* sweep = nullptr;
};

TEST_F(ChineseSweep, TranslatesTermsAndTheReadoutPatterns) {
  // A term is found by its text in any of the languages tried here: "Weiter" leads to the Chinese
  // of "Continue". An empty Chinese entry leaves the text as it was. The patterns are strict: the
  // version needs the space after "v", a distance must be the whole text and have a number, and
  // the pair form is translated with 50 km as its second part but not with 40 km.
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"Continue", "继续"},
      {"Weiter", "继续"},
      {"Продолжить", "继续游戏"},
      {"Untranslated", "Untranslated"},
      {"G", "挡"},
      {"v 1.2.3", "版本 1.2.3"},
      {"v1.2.3", "v1.2.3"},
      {"12.5 km / 50 km", "12.5 公里 / 50 公里"},
      {"3,200 km", "3,200 公里"},
      {"12.5 km / 40 km", "12.5 km / 40 km"},
      {"about 5 km", "about 5 km"},
      {" km", " km"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(sweep->Translate(c.in), c.out) << c.in;
  // No test code chose this language; installing the sweep did.
  EXPECT_EQ(wr::loc::LocalizationManager::CurrentLanguageCode(), "zh");
}

TEST_F(ChineseSweep, SweepsLoadedScenesWithTheFontButLeavesTypedTextAlone) {
  wr::Text *label = nullptr, *hidden = nullptr, *typed = nullptr;
  wr::WorldText* sign = nullptr;
  Load([&](wr::GameObject& c) {
    label = wr::ui_build::CreateText(c, "Version", "v 0.9.1");
    hidden = wr::ui_build::CreateText(c, "Hidden", "Continue");
    hidden->gameObject().SetActive(false);
    auto* field = c.CreateChild("Name")->AddComponent<wr::InputField>();
    typed = wr::ui_build::CreateText(field->gameObject(), "Text", "");
    field->SetTextComponent(typed);
    // The typed word is itself a term of the table, so it would be translated if the sweep did not
    // recognise the text as belonging to an input field.
    field->SetText("Continue");
    sign = c.CreateChild("Sign")->AddComponent<wr::WorldText>();
    sign->text = "G";
    sign->fontPath = "Font/Regular";
  });
  // The load itself sweeps.
  EXPECT_EQ(label->GetText(), "版本 0.9.1");
  EXPECT_EQ(hidden->GetText(), "继续") << "inactive texts too";
  // Rich texts take the rich-text face, plain ones the plain face.
  auto chineseFont = [](const wr::Text* t) { return t->RichText() ? ChineseOnlyUI::kTmpFont : ChineseOnlyUI::kUiFont; };
  EXPECT_EQ(typed->GetText(), "Continue") << "an input field keeps what was typed";
  EXPECT_EQ(typed->FontPath(), chineseFont(typed)) << "but gets the Chinese font";
  EXPECT_EQ(label->FontPath(), chineseFont(label));
  // Makes the label plain and gives it a foreign font, so the next sweep has to choose the plain
  // face whatever the label was before. ApplyToScenes sweeps at once, with no frame in between.
  label->SetRichText(false);
  label->SetFontPath("Font/Regular");
  sweep->ApplyToScenes();
  EXPECT_EQ(label->FontPath(), ChineseOnlyUI::kUiFont);
  EXPECT_EQ(sign->text, "挡");
  EXPECT_EQ(sign->fontPath, ChineseOnlyUI::kUiFont);
}

// Writes an English distance readout every frame, as a HUD readout does.
class EnglishReadout : public wr::Component {
  WR_COMPONENT(EnglishReadout)
 public:
  wr::Text* label = nullptr;
  // Puts the English back on each update, so one translation never lasts and the sweep has to keep
  // returning.
  void Update() override { label->SetText("7.5 km / 50 km"); }
  static void DescribeFields(wr::FieldList<EnglishReadout>&) {}
};

TEST_F(ChineseSweep, AReadoutRewrittenEveryFrameShowsChineseWithinAQuarterSecondEvenWhilePaused) {
  wr::TypeRegistry::Get().Register<EnglishReadout, wr::Component>("EnglishReadout");
  wr::Text* readout = nullptr;
  wr::GameObject* canvas = nullptr;
  Load([&](wr::GameObject& c) {
    canvas = &c;
    readout = wr::ui_build::CreateText(c, "Trip", "");
    readout->gameObject().AddComponent<EnglishReadout>()->label = readout;
  });
  auto chineseWithinQuarterSecond = [&](wr::Text* t, const std::string& chinese) {
    // The bound is inclusive, which makes sixteen frames: one more than a quarter second, so a
    // sweep falling just on the limit still counts.
    for (int frame = 0; frame <= 15; ++frame) {  // 0.25 s at 60 frames a second
      Frame();
      // The readout has written English during this same frame, so Chinese here means that the
      // sweep ran after that update.
      if (t->GetText() == chinese) return true;
    }
    return false;
  };
  EXPECT_TRUE(chineseWithinQuarterSecond(readout, "7.5 公里 / 50 公里"));
  EXPECT_TRUE(chineseWithinQuarterSecond(readout, "7.5 公里 / 50 公里")) << "and again in the next quarter second";

  // Paused: game time stands still, the sweep runs on real time.
  engine.Time().timeScale = 0;
  // Made after the load, so the load's own sweep cannot have translated it.
  wr::Text* late = wr::ui_build::CreateText(*canvas, "Late", "Resume");
  EXPECT_TRUE(chineseWithinQuarterSecond(late, "继续游戏"));
}

TEST_F(ChineseSweep, InstallsOnceAndPinsTheStoredLanguage) {
  EXPECT_EQ(ChineseOnlyUI::Install(), sweep);
  EXPECT_EQ(engine.FindObjectsOfType<ChineseOnlyUI>(true).size(), 1u);
  EXPECT_EQ(sweep->gameObject().Name(), ChineseOnlyUI::kObjectName);
  // The store is added here so that setLang has somewhere to write. It is asked for "en", and "zh"
  // is what must be stored.
  auto prefs = engine.SetService(std::make_shared<wr::PreferenceStore>(::testing::TempDir() + "/wr-lang"));
  LocalizationManager::GetInstance().setLang("en");
  EXPECT_EQ(prefs->GetString("lang"), "zh");
}

}  // namespace
}  // namespace game
