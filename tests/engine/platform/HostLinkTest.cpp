/*
 * Tests the link between the game and a Java host: calls made where no host exists, the JNI
 * signature built from arguments and result, notices passed between threads, and text conversion
 * between UTF-8 and UTF-16. A notice goes from PostNotice into a queue and reaches the listeners
 * added through Notices() when DeliverNotices runs, on the thread that runs it. The text tests go
 * both ways for valid input, and pin down what malformed input turns into.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/HostLink.h"

namespace wr {
namespace {

TEST(HostLink, DesktopHasNoHostAndAnswersEmptySoFallbacksDecide) {
  DesktopHostLink host;
  // Must exist before the calls below, because it is searched afterwards for the line that the
  // first of them logs.
  LogCapture log;
  EXPECT_FALSE(host.HasHost());
  const HostArg args[] = {std::string("客服邮箱"), int32_t{3}, 1.5f};
  EXPECT_FALSE(host.Call("openDialog", args, HostResult::Void).has_value());
  EXPECT_FALSE(host.CallInt("getAge").has_value());
  EXPECT_FALSE(host.CallString("getChannel").has_value());
  EXPECT_TRUE(log.Contains("Host: no host for openDialog(客服邮箱, 3, 1.5)"));
}

TEST(HostLink, SignatureFollowsArgumentsAndResult) {
  struct Case {
    std::vector<HostArg> args;
    HostResult result;
    const char* signature;
  };
  const Case cases[] = {
      {{}, HostResult::Void, "()V"},
      {{}, HostResult::Int, "()I"},
      {{}, HostResult::Bool, "()Z"},
      {{}, HostResult::String, "()Ljava/lang/String;"},
      {{int32_t{4}}, HostResult::Void, "(I)V"},
      {{std::string("a"), std::string("b")}, HostResult::Void, "(Ljava/lang/String;Ljava/lang/String;)V"},
      {{1.0f, 2.0f}, HostResult::Void, "(FF)V"},
      {{1.0f, 2.0f, 3.0f, 4.0f}, HostResult::Void, "(FFFF)V"},
      {{std::string("x"), int32_t{1}, 2.0f}, HostResult::Bool, "(Ljava/lang/String;IF)Z"},
  };
  for (const Case& c : cases) EXPECT_EQ(HostLink::Signature(c.args, c.result), c.signature);
}

TEST(HostLink, NoticesFromOtherThreadsWaitForTheMainThreadDelivery) {
  DesktopHostLink host;
  std::vector<std::string> got;
  std::thread::id deliveredOn;
  // The listener changes got and deliveredOn without a lock. That holds because PostNotice merely
  // queues; if it called listeners itself, the four threads would race here.
  host.Notices().Add([&](std::string_view target, std::string_view method) {
    got.push_back(std::string(target) + "." + std::string(method));
    deliveredOn = std::this_thread::get_id();
  });
  constexpr int kThreads = 4, kEach = 50;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&host, t] {
      for (int i = 0; i < kEach; ++i) host.PostNotice("RewardNode", "RewardSuccess" + std::to_string(t));
    });
  for (auto& th : threads) th.join();
  // Nothing reaches the game until the loop delivers.
  EXPECT_TRUE(got.empty());
  EXPECT_EQ(host.PendingNotices(), static_cast<size_t>(kThreads * kEach));
  EXPECT_EQ(host.DeliverNotices(), kThreads * kEach);
  EXPECT_EQ(got.size(), static_cast<size_t>(kThreads * kEach));
  EXPECT_EQ(deliveredOn, std::this_thread::get_id());
  // Delivery empties the queue, so a second call straight after finds nothing.
  EXPECT_EQ(host.DeliverNotices(), 0);
}

TEST(HostLink, NoticePostedWhileDeliveringWaitsForTheNextDelivery) {
  DesktopHostLink host;
  int seen = 0;
  host.Notices().Add([&](std::string_view, std::string_view method) {
    ++seen;
    // Posts from inside a delivery. The first DeliverNotices must still return 1, not 2; otherwise
    // a listener that answers each notice with another could keep one delivery running forever.
    if (method == "first") host.PostNotice("RewardNode", "second");
  });
  host.PostNotice("RewardNode", "first");
  EXPECT_EQ(host.DeliverNotices(), 1);
  EXPECT_EQ(seen, 1);
  EXPECT_EQ(host.DeliverNotices(), 1);
  EXPECT_EQ(seen, 2);
}

TEST(HostLink, Utf16ConversionKeepsChineseAndSupplementaryCharacters) {
  struct Case {
    std::string utf8;
    std::u16string utf16;
  };
  // The car is one code point but two UTF-16 units, D83D and DE97. The last case passes a length
  // of 3 because building a string from the bare literal would stop at the embedded zero and leave
  // just "a".
  const Case cases[] = {
      {"", u""},
      {"abc", u"abc"},
      {"客服邮箱", u"客服邮箱"},
      {"著作权人：星河", u"著作权人：星河"},
      {"🚗 go", u"\U0001F697 go"},  // a surrogate pair in Java
      {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16) << c.utf8;
    EXPECT_EQ(Utf16ToUtf8(c.utf16), c.utf8) << c.utf8;
  }
  EXPECT_EQ(Utf8ToUtf16("客服邮箱").size(), 4u);
}

TEST(HostLink, MalformedTextBecomesReplacementCharacters) {
  // The literal is split in two because a hex escape takes in as many hex digits as follow, and
  // "b" is one.
  EXPECT_EQ(Utf8ToUtf16("a\xFF"
                        "b"),
            u"a\uFFFDb");
  // In these cases a malformed sequence gives one U+FFFD per byte, not one for the whole: two
  // bytes give two, the three-byte surrogate gives three.
  EXPECT_EQ(Utf8ToUtf16("\xE5\xAE"), u"\uFFFD\uFFFD");            // cut short
  EXPECT_EQ(Utf8ToUtf16("\xC0\xAF"), u"\uFFFD\uFFFD");            // overlong '/'
  EXPECT_EQ(Utf8ToUtf16("\xED\xA0\x80"), u"\uFFFD\uFFFD\uFFFD");  // a surrogate spelled in UTF-8
  EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace wr
