// Origins and the same-origin check.
#include "url/origin.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

url::Url parse_or_die(const std::string& text) {
  auto parsed = url::parse(text);
  EXPECT_TRUE(parsed.ok()) << text << ": " << (parsed.ok() ? "" : parsed.error());
  return parsed.ok() ? *parsed : url::Url{};
}

struct SameOriginCase {
  std::string a;
  std::string b;
  bool same;
};

TEST(Origin, SameOrigin) {
  const std::vector<SameOriginCase> cases = {
      {"http://example.com/a", "http://example.com/b?q#f", true},
      {"http://example.com:80/", "http://example.com/", true},
      {"https://example.com:443/", "https://example.com/", true},
      {"http://user:pass@EXAMPLE.com/", "http://example.com/", true},
      {"http://example.com/", "https://example.com/", false},
      {"http://example.com/", "http://example.com:8080/", false},
      {"http://example.com:8080/", "http://example.com:8081/", false},
      {"http://example.com/", "http://www.example.com/", false},
      {"http://münchen.example/", "http://xn--mnchen-3ya.example/", true},
      {"http://[::1]/", "http://[0:0::1]:80/", true},
      {"http://127.0.0.1/", "http://0x7f.1/", true},
      {"ws://example.com/", "http://example.com/", false},
      {"file:///etc/hosts", "file:///etc/hosts", false},
      {"data:text/plain,hi", "data:text/plain,hi", false},
      {"blob:https://example.com/uuid", "https://example.com/", true},
      {"blob:ftp://example.com/uuid", "ftp://example.com/", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(url::same_origin(parse_or_die(c.a), parse_or_die(c.b)), c.same)
        << c.a << " vs " << c.b;
  }
}

TEST(Origin, ExplicitDefaultPortInARecordStillMatches) {
  url::Url with_port = parse_or_die("https://example.com/");
  with_port.port = 443;
  EXPECT_TRUE(url::same_origin(with_port, parse_or_die("https://example.com/")));
}

struct DefaultPortCase {
  std::string scheme;
  std::optional<std::uint16_t> port;
};

TEST(Origin, DefaultPort) {
  const std::vector<DefaultPortCase> cases = {
      {"ftp", 21},  {"http", 80},           {"https", 443},           {"ws", 80},
      {"wss", 443}, {"file", std::nullopt}, {"gopher", std::nullopt}, {"HTTP", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(url::default_port(c.scheme), c.port) << c.scheme;
}

}  // namespace
