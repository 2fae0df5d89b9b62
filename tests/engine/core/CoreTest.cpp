/*
 * Checks the small building blocks of the engine core: random ranges, events, weak handles, UTF-8
 * conversion and log capture. Much of it concerns edge conditions that callers lean on, such as
 * changing an event's subscribers while it is being invoked, or a handle outliving its target. The
 * UTF-8 tests pin down how many replacement characters malformed input yields, then check that the
 * encoder's output survives the decoder unchanged.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Text.h"

namespace wr {
namespace {

// The integer range excludes its upper end while the float check tolerates it. Range(3, 7) can
// give 3, 4, 5 and 6, hence 4 distinct values after 2000 draws. An empty or reversed integer range
// returns its first argument, so Range(9, 2) is 9.
TEST(Random, RangesHonourTheirEnds) {
  Random r(7);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    int v = r.Range(3, 7);
    ASSERT_GE(v, 3);
    ASSERT_LT(v, 7);
    seen.insert(v);
    float f = r.Range(-1.0f, 1.0f);
    ASSERT_GE(f, -1.0f);
    ASSERT_LE(f, 1.0f);
  }
  EXPECT_EQ(seen.size(), 4u);
  EXPECT_EQ(r.Range(5, 5), 5);
  EXPECT_EQ(r.Range(9, 2), 9);
  EXPECT_FLOAT_EQ(r.Range(2.0f, 2.0f), 2.0f);
}

TEST(Random, SameSeedSameSequence) {
  Random a(42), b(42), c(43);
  bool differs = false;
  for (int i = 0; i < 50; ++i) {
    uint32_t x = a.NextU32();
    EXPECT_EQ(x, b.NextU32());
    // One differing draw is enough, since two seeds may agree on a single value by chance.
    differs |= x != c.NextU32();
  }
  EXPECT_TRUE(differs);
}

TEST(Event, HandlersMayRemoveThemselvesAndOthersDuringInvoke) {
  Event<int> ev;
  std::vector<std::string> calls;
  // Declared ahead of the first handler, which captures it by reference and reads it only during
  // Invoke, after the real id has been assigned below.
  Event<int>::Id second = 0;
  Event<int>::Id first = ev.Add([&](int) {
    calls.push_back("first");
    ev.Remove(first);
    ev.Remove(second);  // removed before its turn: must not run
  });
  second = ev.Add([&](int) { calls.push_back("second"); });
  ev.Add([&](int v) {
    calls.push_back("third" + std::to_string(v));
    ev.Add([&](int) { calls.push_back("late"); });  // runs from the next invoke
  });
  ev.Invoke(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "third1"}));
  calls.clear();
  ev.Invoke(2);
  // The third handler adds another "late" during this invoke too, yet only the one from the first
  // invoke runs.
  EXPECT_EQ(calls, (std::vector<std::string>{"third2", "late"}));
}

TEST(Event, AddUniqueNeverSubscribesTwice) {
  Event<> ev;
  int n = 0;
  // Only the address matters: it identifies the subscription for AddUnique and RemoveByKey.
  static int key;
  for (int i = 0; i < 3; ++i) ev.AddUnique(&key, [&] { ++n; });
  ev.Invoke();
  EXPECT_EQ(n, 1);
  ev.RemoveByKey(&key);
  ev.Invoke();
  EXPECT_EQ(n, 1);
}

struct Thing : EngineObject {};

// A handle must not come back to life when a new object takes over the slot of the dead one, so it
// has to tell the two occupants apart. The old handle is checked again after the second object
// exists, and a new handle to that object must work.
TEST(Handle, ReadsEmptyAfterTargetDiesEvenWhenTheSlotIsReused) {
  auto a = std::make_unique<Thing>();
  Handle<Thing> h(a.get());
  EXPECT_EQ(h.Get(), a.get());
  a.reset();
  EXPECT_FALSE(h);
  auto b = std::make_unique<Thing>();  // likely takes the same slot
  EXPECT_FALSE(h);
  EXPECT_TRUE(Handle<Thing>(b.get()));
}

TEST(Text, Utf8RoundTripAndBadBytes) {
  std::string s = "荒原公路 ok";
  EXPECT_EQ(EncodeUtf8(DecodeUtf8(s)), s);
  // The literal is split because a hex escape takes as many hex digits as follow, and 'b' is one
  // of them.
  EXPECT_EQ(DecodeUtf8("a\xff"
                       "b"),
            (std::u32string{U'a', 0xFFFD, U'b'}));
  EXPECT_TRUE(EqualsIgnoreCase("Cars/X", "cars/x"));
}

// The cases of the Unicode standard's "U+FFFD substitution of maximal
// subparts" (chapter 3) and Markus Kuhn's decoder stress test: one U+FFFD per
// maximal invalid subpart, decoding resumes right after it.
TEST(Text, Utf8DecoderIsStrict) {
  constexpr char32_t R = 0xFFFD;
  struct Case {
    const char* name;
    std::string bytes;
    std::u32string expected;
  };
  // The expected count shows where decoding resumes. In "cut 3-byte", E4 BD is a valid start, so
  // both bytes together give one U+FFFD and 'a' survives. In "overlong / in 3", 80 may not follow
  // E0, so E0 fails alone and the stray 80 and AF give one each, three in total. Strings that
  // contain a NUL need an explicit length, as in the first case.
  const Case cases[] = {
      // Boundaries that are valid.
      {"U+0000", std::string("\0", 1), {0}},
      {"U+007F", "\x7f", {0x7F}},
      {"U+0080", "\xc2\x80", {0x80}},
      {"U+07FF", "\xdf\xbf", {0x7FF}},
      {"U+0800", "\xe0\xa0\x80", {0x800}},
      {"U+D7FF", "\xed\x9f\xbf", {0xD7FF}},
      {"U+E000", "\xee\x80\x80", {0xE000}},
      {"U+FFFD", "\xef\xbf\xbd", {0xFFFD}},
      {"U+FFFF", "\xef\xbf\xbf", {0xFFFF}},
      {"U+10000", "\xf0\x90\x80\x80", {0x10000}},
      {"U+10FFFF", "\xf4\x8f\xbf\xbf", {0x10FFFF}},
      {"CJK", "\xe8\x8d\x92\xe5\x8e\x9f", {0x8352, 0x539F}},
      // Overlong forms of '/' and of the largest overlong values.
      {"overlong / in 2", "\xc0\xaf", {R, R}},
      {"overlong / in 3", "\xe0\x80\xaf", {R, R, R}},
      {"overlong / in 4", "\xf0\x80\x80\xaf", {R, R, R, R}},
      {"overlong U+07FF in 3", "\xe0\x9f\xbf", {R, R, R}},
      {"overlong U+FFFF in 4", "\xf0\x8f\xbf\xbf", {R, R, R, R}},
      {"overlong NUL", "\xc1\x80", {R, R}},
      // Surrogates, single and paired (CESU-8).
      {"U+D800", "\xed\xa0\x80", {R, R, R}},
      {"U+DFFF", "\xed\xbf\xbf", {R, R, R}},
      {"surrogate pair", "\xed\xa0\x80\xed\xb0\x80", {R, R, R, R, R, R}},
      // Beyond U+10FFFF and the old 5- and 6-byte forms.
      {"U+110000", "\xf4\x90\x80\x80", {R, R, R, R}},
      {"F5 lead", "\xf5\x80\x80\x80", {R, R, R, R}},
      {"5-byte form", "\xf8\x88\x80\x80\x80", {R, R, R, R, R}},
      {"6-byte form", "\xfc\x84\x80\x80\x80\x80", {R, R, R, R, R, R}},
      {"FE FF", "\xfe\xff", {R, R}},
      // Lone continuation bytes, and sequences cut short: a cut sequence is one U+FFFD.
      {"lone continuation", "\x80\xbf", {R, R}},
      {"cut 2-byte", "\xc2" "a", {R, U'a'}},
      {"cut 3-byte", "\xe4\xbd" "a", {R, U'a'}},
      {"cut 4-byte", "\xf0\x9f\x98" "a", {R, U'a'}},
      {"cut at the end", "a\xf0\x9f\x98", {U'a', R}},
      {"cut then valid", "\xe4\xbd\xe8\x8d\x92", {R, 0x8352}},
      // The standard's own example (Table 3-8).
      {"table 3-8", "\x61\xf1\x80\x80\xe1\x80\xc2\x62\x80\x63\x80\xbf\x64",
       {U'a', R, R, R, U'b', R, U'c', R, R, U'd'}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DecodeUtf8(c.bytes), c.expected);
  }
}

// Surrogates and values above 0x10FFFF have no valid UTF-8 form, so the encoder must write U+FFFD
// for them. Six code points go in and six come back, so nothing is dropped; 0x10FFFF, the last
// legal value, passes unchanged.
TEST(Text, EncoderNeverWritesWhatTheDecoderRejects) {
  const std::u32string in = {0x41, 0xD800, 0xDFFF, 0x10FFFF, 0x110000, 0xFFFFFFFF};
  const std::u32string back = DecodeUtf8(EncodeUtf8(in));
  EXPECT_EQ(back, (std::u32string{0x41, 0xFFFD, 0xFFFD, 0x10FFFF, 0xFFFD, 0xFFFD}));
}

TEST(Log, CaptureSeesLinesWithTheirLevel) {
  LogCapture cap;
  // Capture must work with the console off, which also keeps these lines out of the test output.
  // The console is switched on again for the tests that follow.
  Log::SetConsoleEnabled(false);
  Log::Warning("Prefs: store damaged");
  Log::Info("Scene: loaded");
  Log::SetConsoleEnabled(true);
  EXPECT_TRUE(cap.Contains(LogLevel::Warning, "damaged"));
  // Text and level must match together: the same words logged as a warning do not count as an
  // error.
  EXPECT_FALSE(cap.Contains(LogLevel::Error, "damaged"));
  EXPECT_EQ(cap.Count(LogLevel::Info), 1);
}

}  // namespace
}  // namespace wr
