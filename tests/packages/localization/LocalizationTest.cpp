/*
 * Checks the translation table by itself, then the manager that pairs one table with a current
 * language, then the component that writes translations into Text labels. Most tests use a small
 * inline table with deliberate gaps; the shipped table is loaded where the real game terms matter.
 * The manager is reached through static calls but its state goes with the Engine, so tests
 * construct an Engine first, then initialise a table, then pick a language.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuild.h"
#include "engine/ui/UiLibrary.h"
#include "packages/localization/Localization.h"

namespace wr::loc {
namespace {

// Entries line up with the languages by position, so "Weiter" at index 2 is German. Two rows have
// gaps for the fallback tests: Exit has an empty German cell, and Short fills one cell of five.
constexpr const char* kSmallTable = R"({
  "languages": [{"name": "English", "code": "en"}, {"name": "Russian", "code": "ru"},
                {"name": "German", "code": "de"}, {"name": "French", "code": "fr"},
                {"name": "Chinese", "code": "zh"}],
  "terms": [
    {"key": "Continue", "entries": ["Continue", "Продолжить", "Weiter", "Continuer", "继续"]},
    {"key": "Exit", "entries": ["Exit", "Выйти", "", "Descendre", "下车"]},
    {"key": "Short", "entries": ["Only English"]}
  ]})";

// EXPECT is used because gtest's ASSERT macros need a function returning void. When parsing fails
// the failure is recorded and an empty table comes back, so the empty optional is never
// dereferenced.
LocalizationTable Small() {
  auto t = LocalizationTable::Parse(kSmallTable);
  EXPECT_TRUE(t.has_value());
  return t ? *t : LocalizationTable();
}

TEST(LocalizationTable, ShippedTableHasChineseAtIndexFourForTheGameTerms) {
  auto table = LocalizationTable::Load(LocalizationTable::DefaultPath());
  ASSERT_TRUE(table.has_value());
  // Stops the test here if there are fewer than five languages, since everything below indexes
  // position 4.
  ASSERT_GE(table->Languages().size(), 5u);
  EXPECT_EQ(table->Languages()[4].name, "Chinese");
  EXPECT_EQ(table->Languages()[4].code, "zh");
  EXPECT_GE(table->Terms().size(), 30u);
  const std::pair<const char*, const char*> expected[] = {
      {"Continue", "继续"}, {"Play", "开始游戏"}, {"New game", "新游戏"}, {"Settings", "设置"}, {"Take", "拿取"},
      {"Interact", "互动"}, {"Eat", "食用"},       {"Exit", "下车"},       {"Engine", "点火"},   {"km", "公里"}};
  for (auto& [key, zh] : expected) {
    SCOPED_TRACE(key);
    const Term* t = table->Find(key);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->entries[4], zh);
  }
  for (const Term& t : table->Terms()) EXPECT_FALSE(t.entries[4].empty()) << t.key;
}

TEST(LocalizationTable, FindsTermsByKeyAndByAnyLanguageEntry) {
  LocalizationTable t = Small();
  // Each pair is the text searched for and the key of the term it must lead to. The texts come
  // from several language columns, so a search limited to the keys would fail from the second pair
  // on.
  const std::pair<const char*, const char*> lookups[] = {
      {"Continue", "Continue"}, {"Продолжить", "Continue"}, {"Weiter", "Continue"},
      {"继续", "Continue"},     {"Descendre", "Exit"},      {"下车", "Exit"}};
  for (auto& [text, key] : lookups) {
    SCOPED_TRACE(text);
    const Term* found = t.FindByEntry(text);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->key, key);
  }
  EXPECT_EQ(t.FindByEntry(""), nullptr);  // untranslated cells match nothing
  EXPECT_EQ(t.FindByEntry("Nope"), nullptr);
  EXPECT_EQ(t.Find("Weiter"), nullptr);  // Find is by key only
  // Short lists one entry for five languages; parsing pads the row to five, so an index taken from
  // the language list stays in range for every term.
  EXPECT_EQ(t.Find("Short")->entries.size(), 5u);
}

TEST(LocalizationTable, RejectsMalformedDocuments) {
  // Rows may be shorter than the language list, as Short shows, but not longer: "too many entries"
  // gives two for a single language.
  const std::pair<const char*, const char*> bad[] = {
      {"not json", "{"},
      {"no terms", R"({"languages": [{"name": "English"}]})"},
      {"no languages", R"({"languages": [], "terms": []})"},
      {"term without key", R"({"languages": [{"name": "English"}], "terms": [{"entries": ["a"]}]})"},
      {"too many entries", R"({"languages": [{"name": "English"}], "terms": [{"key": "a", "entries": ["a", "b"]}]})"},
      {"entry not a string", R"({"languages": [{"name": "English"}], "terms": [{"key": "a", "entries": [3]}]})"},
  };
  for (auto& [name, doc] : bad) {
    SCOPED_TRACE(name);
    // Declared anew for each document, so a message left by the previous one cannot satisfy the
    // check below.
    std::string why;
    EXPECT_FALSE(LocalizationTable::Parse(doc, &why).has_value());
    EXPECT_FALSE(why.empty());
  }
}

TEST(LocalizationManager, TranslatesInTheCurrentLanguageWithFallbacks) {
  Engine engine;
  EXPECT_FALSE(LocalizationManager::IsInitialized());
  EXPECT_EQ(LocalizationManager::Translate("Continue"), "Continue");  // no table: the key
  LocalizationManager::Initialize(Small());
  ASSERT_TRUE(LocalizationManager::IsInitialized());
  EXPECT_EQ(LocalizationManager::CurrentLanguage(), "English");

  LocalizationManager::SetCurrentLanguage("Chinese", "zh");
  EXPECT_EQ(LocalizationManager::CurrentLanguage(), "Chinese");
  EXPECT_EQ(LocalizationManager::CurrentLanguageIndex(), 4);
  EXPECT_EQ(LocalizationManager::Translate("Continue"), "继续");
  EXPECT_EQ(LocalizationManager::Translate("Short"), "Only English");  // empty cell: first language
  EXPECT_EQ(LocalizationManager::Translate("Missing"), "Missing");

  LocalizationManager::SetCurrentLanguage("Deutsch", "de");  // name unknown, code known
  EXPECT_EQ(LocalizationManager::CurrentLanguage(), "German");
  // German is index 2, where Exit has an empty cell, so the first language's entry is returned.
  EXPECT_EQ(LocalizationManager::Translate("Exit"), "Exit");

  LogCapture log;
  // Neither the name nor the code is in the table, so the request changes nothing: German stays
  // current and all three terms remain.
  LocalizationManager::SetCurrentLanguage("Klingon", "tlh");
  EXPECT_EQ(LocalizationManager::CurrentLanguage(), "German");
  EXPECT_EQ(LocalizationManager::Terms().size(), 3u);
}

TEST(LocalizationManager, StateBelongsToOneEngineRun) {
  {
    // The inner scope destroys the first engine before the second is built, so a table or language
    // surviving from the first would show up below.
    Engine first;
    LocalizationManager::Initialize();
    EXPECT_TRUE(LocalizationManager::IsInitialized());
    LocalizationManager::SetCurrentLanguage("Chinese", "zh");
    EXPECT_EQ(LocalizationManager::Translate("Settings"), "设置");
  }
  Engine second;
  EXPECT_FALSE(LocalizationManager::IsInitialized());
  EXPECT_TRUE(LocalizationManager::Terms().empty());
}

TEST(Localize, SetsItsLabelOnEnableAndOnLanguageChangeUnlessSwitchedOff) {
  Engine engine;
  RegisterUiLibrary();
  RegisterLocalizationPackage();
  Text* on = nullptr;
  Text* off = nullptr;
  Localize* offLocalize = nullptr;
  engine.Scenes().RegisterScene("Test", [&](Scene& s) {
    // The table is set up inside the scene builder, so it is in place before the labels are
    // enabled and they can translate during loading.
    LocalizationManager::Initialize(Small());
    GameObject& root = ui_build::CreateCanvas(s, "Canvas")->gameObject();
    on = ui_build::CreateText(root, "Continue", "placeholder");
    on->gameObject().AddComponent<Localize>()->SetTerm("Continue");
    off = ui_build::CreateText(root, "Exit", "返回菜单");
    offLocalize = off->gameObject().AddComponent<Localize>();
    offLocalize->term = "Exit";
  });
  ASSERT_TRUE(engine.Scenes().LoadSceneImmediate("Test"));
  EXPECT_EQ(on->GetText(), "Continue");
  offLocalize->SetEnabled(false);
  // Puts the placeholder back after the component is off. It differs from both "Exit" and the
  // Chinese entry, so any later write by the component would be noticed.
  off->SetText("返回菜单");

  LocalizationManager::SetCurrentLanguage("Chinese", "zh");
  EXPECT_EQ(on->GetText(), "继续");
  EXPECT_EQ(off->GetText(), "返回菜单");  // switched off: left alone

  offLocalize->SetEnabled(true);  // back on: localises at once
  EXPECT_EQ(off->GetText(), "下车");
  GameObject::Destroy(&on->gameObject());
  // A frame runs between the destruction and the language change so the label is gone by then; the
  // pointer to it is not used again.
  engine.RunFrame(1 / 60.0f);
  LocalizationManager::SetCurrentLanguage("Russian", "ru");  // a destroyed label is skipped safely
  EXPECT_EQ(off->GetText(), "Выйти");
}

}  // namespace
}  // namespace wr::loc
