/*
 * Tests header preparation, method tokens, tagged transport errors and the size reckoning for
 * multipart text parts. Header grouping is checked by a written example and then against a slow
 * but simple version on generated lists. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "engine/request_error.h"
#include "engine/request_headers.h"
#include "engine/upload_body.h"

namespace {

TEST(RequestHeaders, GroupsRepeatedNamesAtTheirFirstPlace) {
  // Lowercased names decide the groups, so A and a meet at the first place with values 1, then 3.
  // The empty value of C is kept.
  auto grouped =
      engine::prepare_headers({{"A", "1"}, {"B", "2"}, {"a", "3"}, {"C", ""}, {"b", "4"}});
  ASSERT_TRUE(grouped.ok()) << grouped.error();
  EXPECT_EQ(*grouped,
            (engine::HeaderList{{"a", "1"}, {"a", "3"}, {"b", "2"}, {"b", "4"}, {"c", ""}}));
}

// Grouping by the obvious rule: each pair goes after the last pair already holding its name.
engine::HeaderList grouped_by_insertion(const engine::HeaderList& pairs) {
  engine::HeaderList grouped;
  for (const auto& pair : pairs) {
    // Searching backwards finds the last pair with this name, and base() points just past it,
    // where the new pair belongs. With a1, b2 held, a3 goes in at index 1 and gives a1, a3, b2.
    auto last = std::find_if(grouped.rbegin(), grouped.rend(),
                             [&pair](const auto& held) { return held.first == pair.first; });
    grouped.insert(last == grouped.rend() ? grouped.end() : last.base(), pair);
  }
  return grouped;
}

TEST(RequestHeaders, GroupingMatchesTheObviousRuleOnManyLists) {
  // The fixed seed repeats the same lists on each run, so a failing round can be reproduced.
  std::mt19937 random(7);
  for (int round = 0; round < 300; ++round) {
    const int names = 1 + static_cast<int>(random() % 6);
    engine::HeaderList pairs(random() % 40);
    int value = 0;
    for (auto& pair : pairs) {
      // The running number makes each pair unique, so values swapped within one name would show.
      pair = {"h" + std::to_string(random() % names), std::to_string(value++)};
    }
    EXPECT_EQ(engine::group_by_name(pairs), grouped_by_insertion(pairs)) << "round " << round;
  }
}

TEST(RequestHeaders, RefusalsNameTheHeaderNotItsValue) {
  // The NUL case passes a length of 3 because the string would otherwise end at the NUL. In the
  // last row a bad value precedes a bad name and wins, so names are not all checked first.
  const std::pair<engine::HeaderList, const char*> cases[] = {
      {{{"Good", "1"}, {"Bad Name", "secret"}}, "Geçersiz header adı: Bad Name"},
      {{{"", "x"}}, "Geçersiz header adı: "},
      {{{"X-Token", "line\nfeed-secret"}}, "Geçersiz header değeri: X-Token"},
      {{{"X-Del", "a\x7F"}}, "Geçersiz header değeri: X-Del"},
      {{{"X-Nul", std::string("a\0b", 3)}}, "Geçersiz header değeri: X-Nul"},
      // the first bad pair in list order wins
      {{{"X", "\r"}, {"Y Z", "1"}}, "Geçersiz header değeri: X"},
  };
  for (const auto& [headers, message] : cases) {
    auto grouped = engine::prepare_headers(headers);
    ASSERT_FALSE(grouped.ok()) << message;
    EXPECT_EQ(grouped.error(), message);
  }
  EXPECT_TRUE(engine::prepare_headers({{"X-Ok", "tab\there caf\xC3\xA9"}}).ok());
}

TEST(RequestHeaders, MethodTokens) {
  for (const char* ok : {"GET", "get", "PROPFIND", "M-SEARCH", "X_Y!"}) {
    EXPECT_TRUE(engine::is_token(ok)) << ok;
  }
  for (const char* bad : {"", "GET ", "GE T", "G(ET", "G\xC3\xA9T", "GET\n"}) {
    EXPECT_FALSE(engine::is_token(bad)) << bad;
  }
}

TEST(RequestError, EachFailureKindHasItsTaggedMessage) {
  using engine::TransportFailure;
  const std::pair<TransportFailure, const char*> cases[] = {
      {TransportFailure::Timeout, "[TIMEOUT] "}, {TransportFailure::Tls, "[TLS] "},
      {TransportFailure::Dns, "[DNS] "},         {TransportFailure::Connect, "[CONNECTION] "},
      {TransportFailure::Other, "[NETWORK] "},
  };
  for (const auto& [failure, tag] : cases) {
    EXPECT_TRUE(engine::request_error(failure).starts_with(tag)) << tag;
  }
}

}  // namespace

namespace {

TEST(MultipartBody, ATextPartsSizeIsWhatItAdds) {
  // An empty writer's finish() gives only the closing bytes. Subtracting them leaves what one part
  // added, provided the closing has the same length for each writer.
  const std::size_t closing = engine::MultipartWriter().finish().size();
  const std::pair<std::string, std::string> parts[] = {{"", ""},
                                                       {"key", "value"},
                                                       {"na\"me", "line\r\nbreak"},
                                                       {"a\rb\nc\"d", std::string(1000, 'x')}};
  for (const auto& [name, value] : parts) {
    engine::MultipartWriter writer;
    const std::size_t expected = writer.text_part_size(name, value);
    writer.add_text(name, value);
    EXPECT_EQ(writer.finish().size() - closing, expected) << name;
  }
}

}  // namespace
