/*
 * Checks how version texts are parsed, ordered and judged as updates. The tests turn texts into
 * versions through one helper and compare the results, except where parsing itself must fail.
 */
#include "shell/updater/version.h"

#include <gtest/gtest.h>

namespace {

using updater::compare;
using updater::is_update;
using updater::parse_version;

// A text that does not parse is recorded as a failure and replaced by a default version, so the
// remaining cases still run.
updater::Version v(std::string_view text) {
  auto parsed = parse_version(text);
  EXPECT_TRUE(parsed.ok()) << text;
  return parsed ? *parsed : updater::Version{};
}

TEST(VersionTest, PrecedenceFollowsSemanticVersioning) {
  struct Case {
    const char* lower;
    const char* higher;
  };
  // The last pair lies at the top of the unsigned 64-bit range. Converted to double, both numbers
  // would round to the same value and the order would be lost.
  const Case cases[] = {
      {"1.9.0", "1.9.1"},
      {"1.9.0", "1.10.0"},  // numeric, not textual
      {"1.9.9", "2.0.0"},
      {"1.9.1-beta", "1.9.1"},  // a pre-release ranks below its release
      {"1.9.1-alpha", "1.9.1-beta"},
      {"1.9.1-beta.2", "1.9.1-beta.11"},  // numeric identifiers numerically
      {"1.9.1-1", "1.9.1-alpha"},         // numeric below alphanumeric
      {"1.9.1-alpha", "1.9.1-alpha.1"},   // more identifiers rank higher
      {"18446744073709551614.0.0", "18446744073709551615.0.0"},
  };
  // Both directions are checked, so a comparison that gives the same sign for either order fails.
  for (const Case& c : cases) {
    EXPECT_LT(compare(v(c.lower), v(c.higher)), 0) << c.lower << " < " << c.higher;
    EXPECT_GT(compare(v(c.higher), v(c.lower)), 0) << c.higher << " > " << c.lower;
  }
  EXPECT_EQ(compare(v("1.9.0+build.7"), v("1.9.0")), 0);  // build metadata is ignored
}

TEST(VersionTest, RefusesWhatIsNotASemanticVersion) {
  // 18446744073709551616 is 2^64, one more than a 64-bit number holds, and must be refused instead
  // of wrapping to 0.
  for (const char* text :
       {"", "1.9", "1.9.0.1", "v1.9.0", "01.9.0", "1.09.0", "1.9.0-", "1.9.0+", "1.9.0-beta..1",
        "1.9.0-01", "1.9.x", " 1.9.0", "1.9.0 ", "18446744073709551616.0.0", "1.9.0-bet@"}) {
    EXPECT_FALSE(parse_version(text).ok()) << '"' << text << '"';
  }
}

TEST(VersionTest, OffersOnlyNewerVersionsUnlessDowngradesAreAllowed) {
  struct Case {
    const char* offered;
    bool allow_downgrades;
    bool update;
  };
  const Case cases[] = {
      {"1.9.1", false, true},       {"1.9.0", false, false}, {"1.8.9", false, false},
      {"1.9.0-rc.1", false, false}, {"1.8.9", true, true},   {"1.9.0", true, false},
      {"1.9.0+other", true, false},
  };
  // The installed version is 1.9.0 throughout. 1.9.0+other differs only in build metadata, so it
  // ranks equal and is no update even with downgrades allowed.
  for (const Case& c : cases) {
    EXPECT_EQ(is_update(v(c.offered), v("1.9.0"), c.allow_downgrades), c.update)
        << c.offered << " downgrades=" << c.allow_downgrades;
  }
}

}  // namespace
