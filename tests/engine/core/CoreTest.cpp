#include <gtest/gtest.h>

#include <set>

#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Text.h"

namespace wr {
namespace {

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
    differs |= x != c.NextU32();
  }
  EXPECT_TRUE(differs);
}

TEST(Event, HandlersMayRemoveThemselvesAndOthersDuringInvoke) {
  Event<int> ev;
  std::vector<std::string> calls;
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
  EXPECT_EQ(calls, (std::vector<std::string>{"third2", "late"}));
}

TEST(Event, AddUniqueNeverSubscribesTwice) {
  Event<> ev;
  int n = 0;
  static int key;
  for (int i = 0; i < 3; ++i) ev.AddUnique(&key, [&] { ++n; });
  ev.Invoke();
  EXPECT_EQ(n, 1);
  ev.RemoveByKey(&key);
  ev.Invoke();
  EXPECT_EQ(n, 1);
}

struct Thing : EngineObject {};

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
  EXPECT_EQ(DecodeUtf8("a\xff"
                       "b"),
            (std::u32string{U'a', 0xFFFD, U'b'}));
  EXPECT_EQ(DecodeUtf8("\xe4\xbd"), (std::u32string{0xFFFD, 0xFFFD}));
  EXPECT_TRUE(EqualsIgnoreCase("Cars/X", "cars/x"));
}

TEST(Log, CaptureSeesLinesWithTheirLevel) {
  LogCapture cap;
  Log::SetConsoleEnabled(false);
  Log::Warning("Prefs: store damaged");
  Log::Info("Scene: loaded");
  Log::SetConsoleEnabled(true);
  EXPECT_TRUE(cap.Contains(LogLevel::Warning, "damaged"));
  EXPECT_FALSE(cap.Contains(LogLevel::Error, "damaged"));
  EXPECT_EQ(cap.Count(LogLevel::Info), 1);
}

}  // namespace
}  // namespace wr
