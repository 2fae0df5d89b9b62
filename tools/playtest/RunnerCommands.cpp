// State commands of the playtest runner: fields, expectations, preferences,
// dumps and statistics.
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>
#include <utility>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/components/AudioSource.h"
#include "engine/render/components/RenderSystem.h"
#include "engine/scene/Engine.h"
#include "engine/storage/JsonRecord.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/Text.h"
#include "engine/ui/WorldText.h"
#include "tools/playtest/FieldAccess.h"
#include "tools/playtest/ObjectPath.h"
#include "tools/playtest/ScriptRunner.h"

namespace wr::playtest {
namespace {

// The Class::field form carries no object path, so callers use this to decide which argument holds
// what.
bool IsStatic(const Word& w) { return w.text.find("::") != std::string::npos; }

// A reference shows where it points and what it holds there: the object,
// or which component of it.
std::string Show(const Json& j) {
  if (j.is_object() && j.contains("$ref")) {
    GameObject* o = ObjectOfRef(j);
    if (!o) return "-> none";
    // The owner was found above; the handle is resolved again to tell a reference to a component
    // from one to the object itself.
    EngineObject* target = j["$ref"].is_number_unsigned() ? handles::Resolve(j["$ref"].get<uint64_t>()) : nullptr;
    auto* c = dynamic_cast<Component*>(target);
    std::string type = c ? (c->Type() ? c->Type()->name : c->TypeName()) : "GameObject";
    return "-> " + o->Path() + " (" + type + ")";
  }
  return j.dump();
}

// a OP b; false with `error` when the values cannot be compared that way.
bool Compare(const Json& a, std::string_view op, const Json& b, bool& result, std::string& error) {
  // The last return stands for >=. The operator ~= never gets here, because both callers handle it
  // first.
  auto order = [&](auto x, auto y) {
    if (op == "==") return x == y;
    if (op == "!=") return x != y;
    if (op == "<") return x < y;
    if (op == "<=") return x <= y;
    if (op == ">") return x > y;
    return x >= y;
  };
  if (a.is_number() && b.is_number()) {
    double x = a.get<double>(), y = b.get<double>();
    // The tolerance of 0.01 is absolute: 1.005 ~= 1 holds and 1.02 ~= 1 does not, whatever the
    // size of the values. The other operators compare doubles exactly.
    result = op == "~=" ? std::fabs(x - y) <= 0.01 : order(x, y);
    return true;
  }
  if (a.is_string() && b.is_string()) {
    // For text ~= means the same as ==, and ordering follows the character codes, so Z sorts
    // before a.
    result = op == "~=" ? a == b : order(a.get<std::string>(), b.get<std::string>());
    return true;
  }
  // Past this point the operands are not two numbers or two strings, and only equality has a
  // meaning for them.
  bool equality = op == "==" || op == "!=" || op == "~=";
  if (!equality) {
    error = "cannot order " + a.dump() + " and " + b.dump() + " with " + std::string(op);
    return false;
  }
  bool same = false;
  if (a.is_object() && a.contains("$ref")) {
    // A reference equals the object it (or its component) points to.
    GameObject* target = ObjectOfRef(a);
    // null matches an empty or dead reference. Otherwise both sides must lead to the same live
    // object, so references to two components of one object are equal, while two dead references
    // are not.
    same = b.is_null() ? target == nullptr : (target && target == ObjectOfRef(b));
  } else if (a.is_object() && b.is_object() && op == "~=") {
    // Members named by the script are compared with the tolerance, and the others are free: x = 1
    // matches an object with x = 1.004 and y = 7. A member that is absent or cannot be compared
    // counts as a mismatch.
    same = true;
    for (auto& [k, v] : b.items()) {
      bool near = false;
      std::string ignored;
      if (!a.contains(k) || !Compare(a[k], "~=", v, near, ignored) || !near) same = false;
    }
  } else if (a.is_object() && b.is_object()) {
    same = true;  // members the script names must match; others are free
    for (auto& [k, v] : b.items()) {
      bool eq = false;
      std::string ignored;
      if (!a.contains(k) || !Compare(a[k], "==", v, eq, ignored) || !eq) same = false;
    }
  } else if (a.is_boolean() && b.is_number_integer()) {
    // Lets a script write 1 or 0 for a boolean field; any non-zero integer counts as true.
    same = a.get<bool>() == (b.get<int>() != 0);
  } else {
    same = a == b;
  }
  // Negates the match as a whole, so for objects != holds as soon as one named member differs.
  result = op == "!=" ? !same : same;
  return true;
}

// The key must exist, because the result of TypeOf is dereferenced without a test; both callers
// check HasKey first.
Json PrefValue(const PreferenceStore& p, const std::string& key) {
  switch (*p.TypeOf(key)) {
    case PrefType::Int: return p.GetInt(key);
    case PrefType::Float: return p.GetFloat(key);
    case PrefType::String: return p.GetString(key);
  }
  return nullptr;
}

// Gives text such as lives = 3 (int), or lives missing when the key is absent.
std::string PrefText(const PreferenceStore& p, const std::string& key) {
  if (!p.HasKey(key)) return key + " missing";
  const char* type = *p.TypeOf(key) == PrefType::Int ? "int" : *p.TypeOf(key) == PrefType::Float ? "float" : "string";
  return key + " = " + PrefValue(p, key).dump() + " (" + type + ")";
}

// Prints depth first with two spaces per level. An object that is switched on itself but sits
// below an inactive one is marked as having an inactive parent.
void DumpTree(std::ostream& out, GameObject& o, int depth) {
  out << std::string(depth * 2, ' ') << o.Name();
  if (!o.ActiveSelf()) out << " [inactive]";
  else if (!o.ActiveInHierarchy()) out << " [inactive parent]";
  std::string comps;
  for (auto& c : o.Components()) {
    if (!comps.empty()) comps += ", ";
    comps += c->Type() ? c->Type()->name : "?";
    if (!c->Enabled()) comps += " (disabled)";
  }
  if (!comps.empty()) out << "  {" << comps << "}";
  out << "\n";
  for (auto& ch : o.Children()) DumpTree(out, *ch, depth + 1);
}

}  // namespace

GameObject* ScriptRunner::Resolve(std::string_view path, std::string& error) {
  return ResolvePath(*Eng(), path, error);
}

// Tries the forms in a fixed order: quoted text, null and booleans, numbers, vectors, JSON,
// references, and last a plain string. Quoting forces text, so a quoted 5 is a string and a bare 5
// a number. A bare word that fits no form is kept as a string instead of failing.
bool ScriptRunner::ParseValue(const Word& w, Json& out, std::string& error) {
  if (w.quoted) {
    out = w.text;
    return true;
  }
  const std::string& t = w.text;
  double d = 0;
  if (t == "null") out = nullptr;
  else if (t == "true" || t == "false") out = t == "true";
  else if (ParseNumber(w, d)) {
    // Without a dot or exponent the number becomes an integer, so 3 fits an integer field and 3.0
    // does not. The limit of 9e18 keeps the cast inside the 64-bit range, which ends near 9.22e18;
    // larger values stay doubles.
    if (t.find_first_of(".eE") == std::string::npos && std::fabs(d) < 9e18) out = static_cast<int64_t>(d);
    else out = d;
  } else if (t.front() == '(' && t.back() == ')') {
    // (x,y[,z[,w]]) for vectors and quaternions.
    std::stringstream ss(t.substr(1, t.size() - 2));
    std::string part;
    const char* names[] = {"x", "y", "z", "w"};
    out = Json::object();
    // Members are named in order, so (1,2) gives x = 1 and y = 2. A fifth part or one that is not
    // a number fails the whole value.
    for (int i = 0; std::getline(ss, part, ','); ++i) {
      double v = 0;
      if (i >= 4 || !ParseNumber(Word{part, false}, v)) {
        error = "bad vector '" + t + "'";
        return false;
      }
      out[names[i]] = v;
    }
  } else if (t.front() == '{' || t.front() == '[') {
    // Depth is measured on the raw text, so a value nested too deeply is refused before the parser
    // builds it.
    if (!JsonNestingWithin(t, kMaxJsonDepth)) {
      error = "JSON value nests deeper than " + std::to_string(kMaxJsonDepth) + " levels";
      return false;
    }
    try {
      out = Json::parse(t);
    } catch (const std::exception& e) {
      error = "bad JSON value '" + t + "'";
      return false;
    }
  } else if (t.front() == '&') {
    // &PATH refers to the object, &PATH:Type to its component of that type.
    std::string path = t.substr(1);
    std::string type;
    // The last colon splits off a type only if a registered type name follows it; otherwise it
    // stays part of the path, so object names may contain colons.
    if (size_t colon = path.rfind(':'); colon != std::string::npos && TypeRegistry::Get().Find(path.substr(colon + 1))) {
      type = path.substr(colon + 1);
      path.resize(colon);
    }
    GameObject* o = Resolve(path, error);
    if (!o) return false;
    if (type.empty()) {
      out = Json{{"$ref", o->HandleId()}};
    } else {
      Component* c = o->GetComponentOfType(TypeRegistry::Get().Find(type));
      if (!c) {
        error = "'" + o->Name() + "' has no " + type;
        return false;
      }
      out = Json{{"$ref", c->HandleId()}};
    }
  } else {
    out = t;
  }
  return true;
}

Outcome ScriptRunner::Get(const ScriptLine& line) {
  std::string error;
  GameObject* o = nullptr;
  // With Class::field the spec is the first argument and o stays null, which ReadField accepts for
  // statics.
  const Word& spec = IsStatic(line.Arg(0)) ? line.Arg(0) : line.Arg(1);
  if (!IsStatic(line.Arg(0)) && !(o = Resolve(line.Arg(0).text, error))) return Outcome::Fail(error);
  Json v;
  if (!ReadField(o, spec.text, v, error)) return Outcome::Fail(error);
  return {Outcome::Done, (o ? o->Path() + " " : std::string()) + spec.text + " = " + Show(v)};
}

Outcome ScriptRunner::Set(const ScriptLine& line) {
  std::string error;
  bool statik = IsStatic(line.Arg(0));
  GameObject* o = nullptr;
  if (!statik && !(o = Resolve(line.Arg(0).text, error))) return Outcome::Fail(error);
  const Word& spec = statik ? line.Arg(0) : line.Arg(1);
  const Word& value = statik ? line.Arg(1) : line.Arg(2);
  Json v;
  // The value is parsed first and the || stops at a failure, so a malformed value never reaches
  // the field. Both calls report through the same error.
  if (!ParseValue(value, v, error) || !WriteField(o, spec.text, v, error)) return Outcome::Fail(error);
  return Outcome::Ok();
}

namespace {
// Runs of ASCII letters, outside rich-text tags ("<color=#fff>").
std::vector<std::string> LatinWords(const std::string& text) {
  std::vector<std::string> words;
  std::string current;
  bool inTag = false;
  for (char c : text) {
    // The flag is raised before the letter test and lowered after it, so nothing from < to >
    // counts as a letter and a tag also ends the word before it: ab<b>cd gives ab and cd. A < that
    // is never closed hides the rest of the text.
    if (c == '<') inTag = true;
    bool letter = !inTag && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'));
    if (letter) current += c;
    else if (!current.empty()) words.push_back(std::exchange(current, {}));
    if (c == '>') inTag = false;
  }
  // A word that runs to the end of the text has no following character to push it.
  if (!current.empty()) words.push_back(current);
  return words;
}
}  // namespace

// Judges the expression that starts at word first. The return value says whether it could be
// judged at all, and held carries the verdict; detail explains either one. Expect reports the two
// kinds of failure differently, while Until treats both as not met yet.
bool ScriptRunner::Evaluate(const std::vector<Word>& w, size_t first, bool& held, std::string& detail) {
  auto at = [&](size_t k) -> const Word& { return w[first + k]; };
  const std::string& head = at(0).text;
  std::string error;
  Engine& engine = *Eng();
  // Keywords count only when unquoted, so an object whose name is text or active can still be
  // addressed by quoting it.
  if (!at(0).quoted && (head == "active" || head == "inactive" || head == "exists" || head == "missing")) {
    GameObject* o = ResolvePath(engine, at(1).text, error);
    if (head == "exists" || head == "missing") {
      // Here a path that does not resolve is an answer and not an error, so missing holds whatever
      // the reason the lookup failed.
      held = (o != nullptr) == (head == "exists");
      detail = o ? "found " + o->Path() : error;
      return true;
    }
    if (!o) {
      detail = error;
      return false;
    }
    // The test is on the whole hierarchy: an object switched on below an inactive parent counts as
    // inactive, and detail tells the two cases apart.
    held = o->ActiveInHierarchy() == (head == "active");
    detail = o->ActiveInHierarchy() ? "active" : o->ActiveSelf() ? "inactive (a parent is inactive)" : "inactive";
    return true;
  }
  if (!at(0).quoted && head == "text") {
    GameObject* o = ResolvePath(engine, at(1).text, error);
    Json text;
    if (!o || !ReadField(o, "Text.text", text, error)) {
      detail = error;
      return false;
    }
    // The whole string must match, not a part of it.
    held = text == at(2).text;
    detail = "text is " + text.dump();
    return true;
  }
  if (!at(0).quoted && head == "chinese-only") {
    // Every text the player can see: no Latin word except the ones named
    // (car models, kept units). Digits and signs are not words.
    std::set<std::string> allowed;
    for (size_t k = first + 1; k < w.size(); ++k) allowed.insert(w[k].text);
    std::vector<std::string> shown;
    // A text counts as visible when its object is active in the hierarchy, the component is
    // enabled and its colour is not fully transparent. For WorldText below only the object's
    // activity is tested.
    for (Text* t : engine.FindObjectsOfType<Text>(false))
      if (t->gameObject().ActiveInHierarchy() && t->Enabled() && t->GetColor().a > 0) shown.push_back(t->GetText());
    for (WorldText* t : engine.FindObjectsOfType<WorldText>(false))
      if (t->gameObject().ActiveInHierarchy()) shown.push_back(t->text);
    held = true;
    for (const std::string& text : shown) {
      for (const std::string& word : LatinWords(text)) {
        // Allowed words match whole and with their case, so allowing GT does not allow gt.
        if (allowed.count(word)) continue;
        held = false;
        detail += (detail.empty() ? "Latin text on screen: " : ", ") + ("\"" + text + "\"");
        // One offending word is enough, so a text is listed once however many it holds.
        break;
      }
    }
    // With no visible text the check holds and reports a count of 0.
    if (held) detail = std::to_string(shown.size()) + " visible texts, all Chinese";
    return true;
  }
  if (!at(0).quoted && head == "log") {
    held = false;
    // Only reads the collected lines. Clearing is left to Expect and Until, so the condition can
    // be evaluated again and again while waiting.
    for (const std::string& l : logSinceExpect_)
      if (l.find(at(1).text) != std::string::npos) held = true;
    detail = held ? "" : std::to_string(logSinceExpect_.size()) + " log lines since the last check, none contains it";
    return true;
  }
  PreferenceStore& prefs = app_->Prefs();
  if (!at(0).quoted && head == "pref-missing") {
    held = !prefs.HasKey(at(1).text);
    detail = PrefText(prefs, at(1).text);
    return true;
  }
  // The remaining forms only fetch the actual value, the operator and the expected value; they
  // share the comparison at the end.
  Json actual, expected;
  std::string_view op;
  if (!at(0).quoted && head == "audio") {
    // What the player hears: the output device's master gain and pause.
    AudioDevice* device = CurrentAudioDevice();
    if (!device) {
      detail = "no audio device";
      return false;
    }
    // A word other than volume selects the pause state, given as 1 or 0 so that it compares with a
    // number.
    actual = at(1).text == "volume" ? Json(device->MasterVolume()) : Json(device->IsPaused() ? 1 : 0);
    op = at(2).text;
    if (!ParseValue(at(3), expected, error)) {
      detail = error;
      return false;
    }
  } else if (!at(0).quoted && head == "pref") {
    const std::string& key = at(1).text;
    // An absent key is a judged result that does not hold, whatever the operator: even != is not
    // met. Until can therefore wait for a key to appear.
    if (!prefs.HasKey(key)) {
      detail = key + " missing";
      held = false;
      return true;
    }
    actual = PrefValue(prefs, key);
    op = at(2).text;
    if (!ParseValue(at(3), expected, error)) {
      detail = error;
      return false;
    }
  } else {
    bool statik = IsStatic(at(0));
    GameObject* o = nullptr;
    if (!statik && !(o = ResolvePath(engine, at(0).text, error))) {
      detail = error;
      return false;
    }
    // k is the position of the operator: 1 after Class::field, 2 after an object path and its
    // field. The expected value follows it.
    size_t k = statik ? 1 : 2;
    if (!ReadField(o, statik ? at(0).text : at(1).text, actual, error) || !ParseValue(at(k + 1), expected, error)) {
      detail = error;
      return false;
    }
    op = at(k).text;
  }
  if (!Compare(actual, op, expected, held, error)) {
    detail = error;
    return false;
  }
  detail = "actual " + Show(actual);
  return true;
}

Outcome ScriptRunner::Expect(const std::vector<Word>& words, size_t first) {
  bool held = false;
  std::string detail;
  bool ok = Evaluate(words, first, held, detail);
  // Done after the evaluation, which needs the lines, and whether or not it held, so the next log
  // check sees only newer output.
  if (!words[first].quoted && words[first].text == "log") logSinceExpect_.clear();
  if (!ok) return Outcome::Fail(detail);
  return held ? Outcome::Pass() : Outcome::Fail("expectation not met: " + detail);
}

Outcome ScriptRunner::Until(const ScriptLine& line) {
  // Copied so that a trailing timeout can be cut off without changing the line.
  std::vector<Word> cond = line.words;
  double timeout = 30;
  // The word before the last must be timeout: until A T.f == 1 timeout 5 has seven words and keeps
  // the first five. Without it the limit is 30 seconds.
  if (cond.size() >= 4 && cond[cond.size() - 2].text == "timeout") {
    if (!ParseNumber(cond.back(), timeout) || timeout < 0) return Outcome::Fail("bad timeout");
    cond.resize(cond.size() - 2);
  }
  uint64_t startFrame = Eng()->Time().frameCount;
  std::string detail;
  bool isLog = !cond[1].quoted && cond[1].text == "log";
  bool held = RunUntil(
      [&](std::string& d) {
        bool h = false;
        // An expression that cannot be judged counts as not met, so a script may wait for an
        // object that does not exist yet.
        return Evaluate(cond, 1, h, d) && h;
      },
      static_cast<float>(timeout), detail);
  // Unlike Expect, this clears the log lines only on success; after a timeout they remain for a
  // later check.
  if (isLog && held) logSinceExpect_.clear();
  uint64_t frames = Eng()->Time().frameCount - startFrame;
  if (held) return Outcome::Pass("after " + std::to_string(frames) + " frames");
  return Outcome::Fail("still not met after " + std::to_string(timeout) + " s: " + detail);
}

Outcome ScriptRunner::Scene(const ScriptLine& line) {
  const std::string& name = line.Arg(0).text;
  // Checked up front, so a misspelt name fails at once instead of after the 30 second wait.
  if (!Eng()->Scenes().HasScene(name)) return Outcome::Fail("no scene named '" + name + "' is registered");
  std::string detail;
  bool held = RunUntil(
      [&](std::string& d) {
        // Only the active scene counts; a scene that is loaded beside it does not satisfy the
        // command.
        auto* s = Eng()->Scenes().ActiveScene();
        d = s ? "active scene is '" + s->Name() + "'" : "no active scene";
        return s && s->Name() == name;
      },
      30, detail);
  return held ? Outcome::Pass() : Outcome::Fail("timed out after 30 s: " + detail);
}

Outcome ScriptRunner::Pref(const ScriptLine& line) {
  PreferenceStore& p = app_->Prefs();
  const std::string& sub = line.Arg(0).text;
  // Handled before the key is read, because dump takes no key.
  if (sub == "dump") {
    std::string all;
    for (const std::string& k : p.Keys()) all += (all.empty() ? "" : "\n") + PrefText(p, k);
    return {Outcome::Done, all.empty() ? "(no preferences)" : all};
  }
  const std::string& key = line.Arg(1).text;
  if (sub == "get") return {Outcome::Done, PrefText(p, key)};
  if (sub == "delete") {
    p.DeleteKey(key);
    return Outcome::Ok();
  }
  // What remains is handled as a write with key, type and value. A type other than string or int
  // is stored as a float.
  const std::string& type = line.Arg(2).text;
  const Word& value = line.Arg(3);
  double d = 0;
  // Text is stored as written, without a number check, so 007 keeps its zeros.
  if (type == "string") {
    p.SetString(key, value.text);
  } else if (!ParseNumber(value, d)) {
    return Outcome::Fail("'" + value.text + "' is not a number");
  } else if (type == "int") {
    // Checked on the double before the cast, because converting a value outside the int range is
    // undefined. 2.5 fails the first test and 2147483648 the last.
    if (d != std::floor(d) || d < -2147483648.0 || d > 2147483647.0)
      return Outcome::Fail("'" + value.text + "' is not a 32-bit int");
    p.SetInt(key, static_cast<int>(d));
  } else {
    // Values such as 1e39 exceed the largest float and are refused; a mere loss of precision is
    // accepted.
    if (std::fabs(d) > std::numeric_limits<float>::max()) return Outcome::Fail("'" + value.text + "' is too large for a float");
    p.SetFloat(key, static_cast<float>(d));
  }
  return Outcome::Ok();
}

Outcome ScriptRunner::Dump(const ScriptLine& line) {
  std::ostringstream s;
  if (line.ArgCount() == 1) {
    std::string error;
    GameObject* o = Resolve(line.Arg(0).text, error);
    if (!o) return Outcome::Fail(error);
    DumpTree(s, *o, 0);
  } else {
    // The type is qualified because inside this class the plain name Scene means the command
    // method.
    for (wr::Scene* sc : Eng()->Scenes().LoadedScenes()) {
      s << "scene " << sc->Name() << "\n";
      for (auto& r : sc->Roots()) DumpTree(s, *r, 1);
    }
  }
  std::string text = s.str();
  // DumpTree ends every line with a newline, so the last one is dropped; with no loaded scene the
  // text is empty and there is nothing to remove.
  if (!text.empty()) text.pop_back();
  return {Outcome::Done, text};
}

Outcome ScriptRunner::Stats() {
  Engine& e = *Eng();
  size_t objects = 0, components = 0;
  // Inactive objects are counted too.
  for (GameObject* o : e.AllObjects(true)) {
    ++objects;
    components += o->Components().size();
  }
  long pages = 0, resident = 0;
  // The second number in this Linux file is the resident size in pages: 25600 pages of 4096 bytes
  // give 100 MB. Where the file cannot be read, both numbers stay 0 and the output shows 0.0 MB.
  std::ifstream statm("/proc/self/statm");
  statm >> pages >> resident;
  double rssMb = static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
  // Without a render system the count is reported as 0.
  int drawCalls = app_->Render() ? app_->Render()->LastStats().drawCalls : 0;
  char buf[256];
  // Times are held in seconds and printed in milliseconds, so 0.0167 shows as 16.70.
  std::snprintf(buf, sizeof buf,
                "frame %.2f ms, fixed step %.2f ms, draw calls %d, objects %zu, components %zu, rss %.1f MB",
                app_->LastFrameTime() * 1000.0, e.Time().fixedDeltaTime * 1000.0, drawCalls, objects, components,
                rssMb);
  return {Outcome::Done, buf};
}

}  // namespace wr::playtest
