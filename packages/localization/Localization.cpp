/*
 * Parses a JSON table of languages and terms, keeps the loaded table and the current language
 * index with the running engine, and writes translated text into UI labels. Loading reads a file
 * into a string and hands it to the parser, which either returns a fully checked table or nothing.
 * Setting a table or switching language updates the shared state first and then raises the change
 * event, on which subscribed labels look their term up again. Lookups made before a table exists
 * don't fail: they hand back the key, an empty value or -1.
 */
#include "packages/localization/Localization.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <memory>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Text.h"

namespace wr::loc {

// ---- LocalizationTable -------------------------------------------------

std::optional<LocalizationTable> LocalizationTable::Parse(std::string_view json, std::string* error) {
  // Each failed check returns through this helper, so a half-filled table never leaves Parse. The
  // reason is dropped when the caller passed no error string.
  auto fail = [&](const std::string& why) -> std::optional<LocalizationTable> {
    if (error) *error = why;
    return std::nullopt;
  };
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(json);
  } catch (const nlohmann::json::exception& e) {
    return fail(std::string("not JSON: ") + e.what());
  }
  // The contains tests come before the lookups because operator[] on a non-const json object would
  // insert a missing key as null.
  if (!doc.is_object() || !doc.contains("languages") || !doc["languages"].is_array() || !doc.contains("terms") ||
      !doc["terms"].is_array())
    return fail("needs a \"languages\" array and a \"terms\" array");
  LocalizationTable t;
  for (const auto& l : doc["languages"]) {
    // Here l is const, and nlohmann's const operator[] requires the key to exist, so contains has
    // to be tested first.
    if (!l.is_object() || !l.contains("name") || !l["name"].is_string())
      return fail("every language needs a name");
    Language lang;
    lang.name = l["name"].get<std::string>();
    // The code is optional: a missing or non-string one leaves it empty, and LanguageIndex then
    // finds this language by name only.
    if (l.contains("code") && l["code"].is_string()) lang.code = l["code"].get<std::string>();
    t.languages_.push_back(std::move(lang));
  }
  // At least one language is guaranteed from here on, which makes index 0 a valid starting
  // language and fallback.
  if (t.languages_.empty()) return fail("no languages");
  for (const auto& j : doc["terms"]) {
    if (!j.is_object() || !j.contains("key") || !j["key"].is_string() || j["key"].get<std::string>().empty())
      return fail("every term needs a non-empty key");
    Term term;
    term.key = j["key"].get<std::string>();
    // A term without entries is accepted. All its entries become empty, so Translate ends up
    // returning its key.
    if (j.contains("entries")) {
      if (!j["entries"].is_array()) return fail("term \"" + term.key + "\": entries must be an array");
      for (const auto& e : j["entries"]) {
        if (!e.is_string()) return fail("term \"" + term.key + "\": entries must be strings");
        term.entries.push_back(e.get<std::string>());
      }
    }
    if (term.entries.size() > t.languages_.size())
      return fail("term \"" + term.key + "\" has more entries than languages");
    // Padding gives each term exactly one entry per language, so Translate can index by language
    // without a bounds check. With three languages, ["Continue"] becomes ["Continue", "", ""].
    term.entries.resize(t.languages_.size());
    t.terms_.push_back(std::move(term));
  }
  return t;
}

std::optional<LocalizationTable> LocalizationTable::Load(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    Log::Error("Localization: cannot open " + file.string());
    return std::nullopt;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  std::string why;
  // An empty file also ends here as a failure, since an empty string is not valid JSON.
  auto t = Parse(ss.str(), &why);
  if (!t) Log::Error("Localization: " + file.string() + ": " + why);
  return t;
}

std::filesystem::path LocalizationTable::DefaultPath() {
  return std::filesystem::path(WR_ASSET_DIR) / "localization" / "terms.json";
}

// Tries all names before any code, both ignoring case, so a name match wins even when it comes
// later. With a first language coded "fr" and a second one named "FR", "fr" gives 1.
int LocalizationTable::LanguageIndex(std::string_view nameOrCode) const {
  std::string lower = ToLower(nameOrCode);
  for (size_t i = 0; i < languages_.size(); ++i)
    if (ToLower(languages_[i].name) == lower) return static_cast<int>(i);
  // Languages without a code are skipped, or an empty search text would match the first of them.
  for (size_t i = 0; i < languages_.size(); ++i)
    if (!languages_[i].code.empty() && ToLower(languages_[i].code) == lower) return static_cast<int>(i);
  return -1;
}

// Linear search with exact, case-sensitive comparison; of duplicate keys the first wins. The
// pointer refers into this table and is dead once the table is replaced or destroyed.
const Term* LocalizationTable::Find(std::string_view key) const {
  for (const Term& t : terms_)
    if (t.key == key) return &t;
  return nullptr;
}

const Term* LocalizationTable::FindByEntry(std::string_view text) const {
  // Untranslated entries are stored as empty strings, so an empty text would match the first
  // incomplete term.
  if (text.empty()) return nullptr;
  for (const Term& t : terms_) {
    if (t.key == text) return &t;
    for (const std::string& e : t.entries)
      if (e == text) return &t;
  }
  return nullptr;
}

// ---- LocalizationManager -----------------------------------------------

namespace {

// While table is set, current must be a valid index into its languages; the readers below index
// with it unchecked.
struct LocalizationState {
  std::optional<LocalizationTable> table;
  int current = 0;
  Event<> changed;
};

// Returns null when no engine is running. With create false it also returns null until something
// has created the state, so plain queries never create it.
LocalizationState* State(bool create) {
  Engine* e = Engine::CurrentOrNull();
  if (!e) return nullptr;
  if (auto* s = e->Service<LocalizationState>()) return s;
  if (!create) return nullptr;
  return e->SetService(std::make_shared<LocalizationState>());
}

// Gives Terms() an object to refer to when no table is loaded, as it returns a reference.
const std::vector<Term>& NoTerms() {
  static const std::vector<Term> none;
  return none;
}

}  // namespace

bool LocalizationManager::IsInitialized() {
  LocalizationState* s = State(false);
  return s && s->table.has_value();
}

void LocalizationManager::Initialize() {
  auto table = LocalizationTable::Load(LocalizationTable::DefaultPath());
  // A failed load returns before the state is touched, so a table set earlier stays in use.
  if (!table) return;
  Initialize(std::move(*table));
}

// The table needs at least one language, which Parse ensures, because index 0 is the fallback
// below.
void LocalizationManager::Initialize(LocalizationTable table) {
  LocalizationState* s = State(true);
  if (!s) {
    Log::Error("Localization: no engine to keep the table in");
    return;
  }
  // The language is carried over by name, copied before the old table goes, since its index may
  // differ. If "Chinese" was 1 and is 2 in the new table, current becomes 2; if it is gone,
  // current becomes 0.
  std::string keep = s->table ? s->table->Languages()[s->current].name : std::string();
  s->table = std::move(table);
  int idx = keep.empty() ? -1 : s->table->LanguageIndex(keep);
  s->current = idx >= 0 ? idx : 0;
  // Raised even when the language stays the same, because the new table may hold other texts.
  // Table and index are both set by now, so handlers can call Translate.
  s->changed.Invoke();
}

void LocalizationManager::SetCurrentLanguage(const std::string& name, const std::string& code) {
  LocalizationState* s = State(false);
  if (!s || !s->table) {
    Log::Warning("Localization: SetCurrentLanguage(\"" + name + "\") before Initialize");
    return;
  }
  int idx = s->table->LanguageIndex(name);
  if (idx < 0 && !code.empty()) idx = s->table->LanguageIndex(code);
  if (idx < 0) {
    Log::Warning("Localization: unknown language \"" + name + "\" (\"" + code + "\")");
    return;
  }
  // Choosing the language already in use raises no event, so labels aren't rewritten.
  if (idx == s->current) return;
  s->current = idx;
  s->changed.Invoke();
}

std::string LocalizationManager::CurrentLanguage() {
  LocalizationState* s = State(false);
  return s && s->table ? s->table->Languages()[s->current].name : std::string();
}

std::string LocalizationManager::CurrentLanguageCode() {
  LocalizationState* s = State(false);
  return s && s->table ? s->table->Languages()[s->current].code : std::string();
}

int LocalizationManager::CurrentLanguageIndex() {
  LocalizationState* s = State(false);
  return s && s->table ? s->current : -1;
}

const std::vector<Term>& LocalizationManager::Terms() {
  LocalizationState* s = State(false);
  return s && s->table ? s->table->Terms() : NoTerms();
}

const LocalizationTable* LocalizationManager::Table() {
  LocalizationState* s = State(false);
  return s && s->table ? &*s->table : nullptr;
}

std::string LocalizationManager::Translate(const std::string& key) {
  LocalizationState* s = State(false);
  if (!s || !s->table) return key;
  const Term* t = s->table->Find(key);
  if (!t) return key;
  const std::string& e = t->entries[s->current];
  if (!e.empty()) return e;
  if (!t->entries[0].empty()) return t->entries[0];
  return key;
}

// Creates the state if needed, so listeners can subscribe before a table is loaded. The result is
// null only without an engine.
Event<>* LocalizationManager::LanguageChanged() {
  LocalizationState* s = State(true);
  return s ? &s->changed : nullptr;
}

// ---- Localize ----------------------------------------------------------

void Localize::SetTerm(const std::string& key) {
  // The key is kept even while the component is disabled; Apply then does nothing and OnEnable
  // writes the text later.
  term = key;
  Apply();
}

void Localize::OnEnable() {
  // The first label enabled loads the default table. If that fails, labels show their keys and the
  // next one enabled tries again.
  if (!LocalizationManager::IsInitialized()) LocalizationManager::Initialize();
  if (Event<>* changed = LocalizationManager::LanguageChanged()) {
    // Keyed by this component so re-enabling never subscribes twice; the
    // handler drops itself once the component is gone.
    Handle<Localize> self = Self<Localize>();
    const void* key = this;
    changed->AddUnique(key, [self, key, changed] {
      Localize* l = self.Get();
      if (!l) {
        changed->RemoveByKey(key);
        return;
      }
      // The subscription outlives a disable, but Apply checks for that itself, so a disabled label
      // keeps its text.
      l->Apply();
    });
  }
  // Needed besides the event: a label enabled after the table was loaded would otherwise wait for
  // the next language change.
  Apply();
}

void Localize::Apply() {
  if (!IsActiveAndEnabled() || term.empty()) return;
  auto* label = GetComponent<Text>();
  if (!label) {
    // warned_ limits this to one message per component, since Apply runs again on each language
    // change.
    if (!warned_) Log::Warning("Localization: \"" + Owner()->Name() + "\" has no text label to localise");
    warned_ = true;
    return;
  }
  label->SetText(LocalizationManager::Translate(term));
}

void RegisterLocalizationPackage() { TypeRegistry::Get().Register<Localize, Component>("Localize"); }

}  // namespace wr::loc
