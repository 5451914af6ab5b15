/*
 * Feeds cookie-list lines and a request target to the function that builds a Cookie header, and
 * compares the text it returns. The first test tries one cookie at a time to isolate each matching
 * rule; the others fill a jar to check the order of the cookies and the limits on their number and
 * total size.
 */
#include "engine/cookie_match.h"

#include <gtest/gtest.h>

namespace {

using engine::cookie_header;
using engine::CookieTarget;

// A fixed clock keeps expiry exact: a cookie expiring at this very second is already gone, one
// expiring a second later is still sent.
constexpr std::int64_t kNow = 1'800'000'000;

// A cookie-list line as the client writes it.
std::string line(std::string domain, bool tailmatch, std::string path, bool secure,
                 std::int64_t expires, std::string name, std::string value) {
  // Seven fields parted by tabs. An expiry of 0 stands for a session cookie, which does not expire
  // by the clock.
  return domain + "\t" + (tailmatch ? "TRUE" : "FALSE") + "\t" + path + "\t" +
         (secure ? "TRUE" : "FALSE") + "\t" + std::to_string(expires) + "\t" + name + "\t" + value;
}

// The address flag comes last here but second in the target, so calls for plain named hosts can
// leave out both flags.
CookieTarget at(std::string host, std::string path, bool secure = false, bool ip = false) {
  return CookieTarget{std::move(host), ip, std::move(path), secure};
}

TEST(CookieMatch, AppliesDomainPathSecureAndExpiryRules) {
  struct Case {
    const char* name;
    std::string cookie;
    CookieTarget target;
    bool sent;
  };
  const std::vector<Case> cases{
      {"host-only, same host", line("api.test", false, "/", false, 0, "a", "1"),
       at("api.test", "/"), true},
      {"host-only, subdomain", line("api.test", false, "/", false, 0, "a", "1"),
       at("x.api.test", "/"), false},
      {"domain cookie, subdomain", line(".api.test", true, "/", false, 0, "a", "1"),
       at("x.api.test", "/"), true},
      {"domain cookie, the domain itself", line(".api.test", true, "/", false, 0, "a", "1"),
       at("api.test", "/"), true},
      {"domain cookie, a name that only ends alike",
       line(".api.test", true, "/", false, 0, "a", "1"), at("xapi.test", "/"), false},
      {"domain letters in another case", line("API.test", false, "/", false, 0, "a", "1"),
       at("api.test", "/"), true},
      {"domain cookie on an address is host-only", line(".0.0.1", true, "/", false, 0, "a", "1"),
       at("127.0.0.1", "/", false, true), false},
      {"path prefix at a slash", line("h", false, "/api", false, 0, "a", "1"), at("h", "/api/v1"),
       true},
      {"path itself", line("h", false, "/api", false, 0, "a", "1"), at("h", "/api"), true},
      {"path prefix inside a segment", line("h", false, "/api", false, 0, "a", "1"),
       at("h", "/apix"), false},
      {"path with a trailing slash", line("h", false, "/api/", false, 0, "a", "1"), at("h", "/api"),
       true},
      {"path letters in another case", line("h", false, "/Api", false, 0, "a", "1"),
       at("h", "/api"), false},
      {"secure cookie over plain HTTP", line("h", false, "/", true, 0, "a", "1"), at("h", "/"),
       false},
      {"secure cookie over a secure channel", line("h", false, "/", true, 0, "a", "1"),
       at("h", "/", true), true},
      {"expired", line("h", false, "/", false, kNow, "a", "1"), at("h", "/"), false},
      {"not yet expired", line("h", false, "/", false, kNow + 1, "a", "1"), at("h", "/"), true},
      {"HttpOnly marker", "#HttpOnly_" + line("h", false, "/", false, 0, "a", "1"), at("h", "/"),
       true},
      {"a line that is not a cookie", "h\tFALSE\t/", at("h", "/"), false},
  };
  for (const auto& c : cases) {
    // The jar holds this one cookie, so a refusal must give no header at all rather than an empty
    // one.
    auto header = cookie_header({c.cookie}, c.target, kNow);
    EXPECT_EQ(header.has_value(), c.sent) << c.name;
    if (c.sent && header) {
      EXPECT_EQ(*header, "a=1") << c.name;
    }
  }
}

TEST(CookieMatch, OrdersByPathThenDomainThenNameThenJarOrder) {
  std::vector<std::string> jar{
      line("x.h.test", false, "/", false, 0, "b", "1"),
      line(".h.test", true, "/", false, 0, "a", "2"),
      line("x.h.test", false, "/deep/er", false, 0, "c", "3"),
      line("x.h.test", false, "/", false, 0, "longer", "4"),
      line("x.h.test", false, "/", false, 0, "z", "5"),
  };
  // The longest path puts c first. Among the "/" cookies the longer domain x.h.test beats .h.test,
  // which leaves a last; then the six-letter name leads, and b and z, equal in all of these, keep
  // their jar order.
  EXPECT_EQ(cookie_header(jar, at("x.h.test", "/deep/er/x"), kNow), "c=3; longer=4; b=1; z=5; a=2");
}

TEST(CookieMatch, SendsAtMost150CookiesWithinTheHeaderLimit) {
  std::vector<std::string> jar;
  for (int i = 0; i < 200; ++i) {
    // Counting from 1000 gives all names five characters, so name length cannot reorder them.
    jar.push_back(line("h", false, "/", false, 0, "n" + std::to_string(1000 + i), "v"));
  }
  auto header = cookie_header(jar, at("h", "/"), kNow);
  ASSERT_TRUE(header);
  EXPECT_EQ(std::count(header->begin(), header->end(), '='), 150);

  // Each pair takes 5002 bytes, and both with the separator 10006. The second does not fit and is
  // left out whole, not cut.
  std::vector<std::string> big{line("h", false, "/", false, 0, "a", std::string(5000, 'x')),
                               line("h", false, "/", false, 0, "b", std::string(5000, 'y'))};
  auto cut = cookie_header(big, at("h", "/"), kNow);
  ASSERT_TRUE(cut);
  EXPECT_EQ(*cut, "a=" + std::string(5000, 'x'));
}

}  // namespace
