#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace wr::loc {

// One translatable text: its key and one entry per language of the table,
// in the table's language order. An empty entry means "not translated".
struct Term {
  std::string key;
  std::vector<std::string> entries;

  static void DescribeFields(FieldList<Term>& f) { f.Add("key", &Term::key).Add("entries", &Term::entries); }
};

struct Language {
  std::string name;  // "Chinese"
  std::string code;  // "zh"
};

// The term table asset. JSON shape:
//   {"languages": [{"name": "English", "code": "en"}, ...],
//    "terms": [{"key": "Continue", "entries": ["Continue", ..., "继续"]}, ...]}
// Terms with fewer entries than languages are padded with empty entries.
class LocalizationTable {
 public:
  // Parsing never throws; a bad document returns nothing and logs why.
  static std::optional<LocalizationTable> Parse(std::string_view json, std::string* error = nullptr);
  static std::optional<LocalizationTable> Load(const std::filesystem::path& file);
  // assets/localization/terms.json in the game's asset folder.
  static std::filesystem::path DefaultPath();

  const std::vector<Language>& Languages() const { return languages_; }
  const std::vector<Term>& Terms() const { return terms_; }
  // -1 when unknown. Names compare ignoring case; codes exactly (lower case).
  int LanguageIndex(std::string_view nameOrCode) const;
  const Term* Find(std::string_view key) const;
  // The first term that has `text` as any of its entries (or as its key).
  const Term* FindByEntry(std::string_view text) const;

 private:
  std::vector<Language> languages_;
  std::vector<Term> terms_;
};

// The current language and the loaded table. Static calls over per-engine
// state (an engine service), so every engine run starts uninitialised.
class LocalizationManager {
 public:
  static bool IsInitialized();
  // Loads the default table; on failure stays uninitialised and logs.
  static void Initialize();
  // Uses this table (tests, tools, a table built in code).
  static void Initialize(LocalizationTable table);
  // Looks the language up by name, then by code; unknown ones are ignored
  // with a warning and the current language stays.
  static void SetCurrentLanguage(const std::string& name, const std::string& code);
  static std::string CurrentLanguage();
  static std::string CurrentLanguageCode();
  static int CurrentLanguageIndex();
  static const std::vector<Term>& Terms();
  static const LocalizationTable* Table();
  // The key's entry in the current language; an empty entry falls back to
  // the first language's, an unknown key (or no table) returns the key.
  static std::string Translate(const std::string& key);
  // Raised after the current language changed (and after initialising).
  static Event<>* LanguageChanged();
};

// Localises the text label on its object: on enable and on every language
// change it sets the label to `term` in the current language. Disabled, it
// leaves the label alone.
class Localize : public Component {
  WR_COMPONENT(Localize)
 public:
  std::string term;

  static void DescribeFields(FieldList<Localize>& f) { f.Add("term", &Localize::term); }

  void SetTerm(const std::string& key);
  void OnEnable() override;
  // Writes the translation now (when enabled).
  void Apply();

 private:
  bool warned_ = false;
};

// Registers Localize with the type registry.
void RegisterLocalizationPackage();

}  // namespace wr::loc
