// The bound of every reply: counted before anything is written, in the bytes the page counts,
// with a line that never reads as if the reply were within it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/response.hpp"
#include "reply_limit.hpp"
#include "shell/bridge.hpp"

using ovix::Json;
using ovix::kMaxAnswerBytes;
using ovix::kMaxReplyBytes;

TEST(ReplyLimit, TheCountIsExactlyWhatTheWriterWrites) {
  const std::vector<Json> values = {
      nullptr,
      true,
      false,
      0,
      -17,
      18446744073709551615u,
      1.5,
      -0.0,
      1e300,
      3.14159265358979,
      "",
      "plain",
      "\"\\\b\f\n\r\t\x01\x1f\x7f",
      "\xC3\xA8 \xF0\x9F\x98\x80 \xE2\x80\xA8",
      "bad \xFF and cut \xE2\x82",
      std::string(1000, '\0'),
      Json::array(),
      Json::object(),
      Json::array({1, "a", Json::array({Json::object()}), nullptr}),
      Json{{"b", 1}, {"a\n", Json{{"z", "\xFF"}}}, {"", Json::array({true, 2.25})}},
  };
  for (const Json& value : values) {
    const std::string written = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    EXPECT_EQ(ovix::json_text_bytes(value), written.size()) << written;
    if (value.is_string()) {
      EXPECT_EQ(ovix::json_string_bytes(value.get<std::string>()), written.size()) << written;
    }
  }
}

TEST(ReplyLimit, TheLineAtJustUnderAndJustOverTheBound) {
  EXPECT_EQ(kMaxReplyBytes, 32'000'000u);
  EXPECT_EQ(ovix::reply_too_large_text(kMaxReplyBytes + 1),
            "This answer is too large to show in this window: 32.1 MB, and the window takes at most 32 MB.");
  EXPECT_EQ(ovix::reply_too_large_text(402'653'214),
            "This answer is too large to show in this window: 402.7 MB, and the window takes at most 32 MB.");
  struct Case {
    std::uint64_t bytes;
    std::string up, down;
  };
  for (const Case& c : std::vector<Case>{{0, "0.0", "0"},
                                         {1, "0.1", "0.0"},
                                         {100'000, "0.1", "0.1"},
                                         {31'999'999, "32.0", "31.9"},
                                         {32'000'000, "32.0", "32"},
                                         {32'000'001, "32.1", "32.0"},
                                         {32'050'000, "32.1", "32.0"}}) {
    EXPECT_EQ(ovix::megabytes_rounded_up(c.bytes), c.up) << c.bytes;
    EXPECT_EQ(ovix::megabytes_rounded_down(c.bytes), c.down) << c.bytes;
  }

  // A value that makes a reply of exactly the bound crosses whole; one byte more is refused, in
  // the reply object that the window hands to the page.
  const auto value_of = [](std::size_t bytes) { return std::string(R"(")") + std::string(bytes - 2, 'x') + '"'; };
  const std::string at = ovix::shell::reply_envelope(value_of(kMaxAnswerBytes));
  EXPECT_EQ(at.size(), kMaxReplyBytes);
  EXPECT_TRUE(at.starts_with(R"({"ok":true,"value":"xxx)"));
  EXPECT_EQ(ovix::shell::reply_envelope(value_of(kMaxAnswerBytes + 1)),
            R"({"ok":false,"error":"This answer is too large to show in this window: 32.1 MB, and the window takes )"
            R"(at most 32 MB."})");
  EXPECT_TRUE(ovix::within_reply_limit(value_of(kMaxAnswerBytes)).has_value());
  EXPECT_EQ(ovix::within_reply_limit(value_of(kMaxAnswerBytes + 1)).error(),
            ovix::reply_too_large_text(kMaxReplyBytes + 1));
  // An error text counts as it is written: escaped, in its own reply object.
  const std::size_t error_room = kMaxReplyBytes - std::string(R"({"ok":false,"error":""})").size();
  EXPECT_EQ(ovix::within_reply_limit(ovix::fail(std::string(error_room, 'e'))).error().size(), error_room);
  const std::size_t line_feeds = error_room / 2 + 1;  // two bytes each once escaped
  EXPECT_EQ(ovix::within_reply_limit(ovix::fail(std::string(line_feeds, '\n'))).error(),
            ovix::reply_too_large_text(kMaxReplyBytes - error_room + 2 * line_feeds));
}

TEST(ReplyLimit, AnEngineResponseLargerThanTheBoundIsNeverWritten) {
  using namespace ovix::engine;
  EngineResponseMeta meta{{"truth", "review"}, 0, 5};
  // 64 MiB of control characters: each is six bytes once escaped, 403 MB in all.
  const EngineResponse flood = engine_success(Json{{"raw", std::string(64u << 20, '\x01')}}, meta);
  const auto refused = write_engine_response(flood);
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error(),
            "This answer is too large to show in this window: 402.7 MB, and the window takes at most 32 MB.");
  // The bound takes every member into account: the error with its standard error too.
  const EngineResponse failed =
      engine_error_with_stderr(EngineErrorCode::ovix_exit, std::string(100, 'm'), std::string(100, 's'), meta);
  const std::string whole = write_engine_response(failed, 1000).value_or("");
  ASSERT_FALSE(whole.empty());
  EXPECT_TRUE(write_engine_response(failed, whole.size()).has_value());
  EXPECT_FALSE(write_engine_response(failed, whole.size() - 1).has_value());
  const EngineResponse ok = engine_success(Json{{"a", "\xFF"}}, meta);
  const std::string written = write_engine_response(ok).value_or("");
  EXPECT_EQ(written,
            "{\"ok\":true,\"data\":{\"a\":\"\xEF\xBF\xBD\"},"
            R"("meta":{"argv":["truth","review"],"exitCode":0,"durationMs":5}})");
  EXPECT_FALSE(write_engine_response(ok, written.size() - 1).has_value());
}
