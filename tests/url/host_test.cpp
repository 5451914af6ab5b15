// Host parsing beyond the web-platform-tests data: international domains by
// the UTS #46 rules the URL parser uses, ASCII domains, and IP address forms.
#include "url/host.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct HostCase {
  std::string input;
  std::optional<std::string> expected;  // serialized host; null for failure
};

void check(const std::vector<HostCase>& cases, bool is_opaque = false) {
  for (const auto& c : cases) {
    const auto host = url::parse_host(c.input, is_opaque);
    if (!c.expected) {
      EXPECT_FALSE(host.ok()) << c.input << " gave " << url::serialize_host(*host);
    } else if (!host.ok()) {
      ADD_FAILURE() << c.input << " failed: " << host.error();
    } else {
      EXPECT_EQ(url::serialize_host(*host), *c.expected) << c.input;
    }
  }
}

TEST(Host, AsciiDomainsAreLowercasedWithoutIdnaRules) {
  check({
      {"EXAMPLE.com", "example.com"},
      {"a-.b", "a-.b"},
      {"-a.b", "-a.b"},
      {"ab--c.d", "ab--c.d"},
      {"under_score.test", "under_score.test"},
      {std::string(100, 'a') + ".test", std::string(100, 'a') + ".test"},
      {"a..b.", "a..b."},
  });
}

std::string repeat(std::string_view text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// Domain to ASCII of international hosts, by class: UTS #46 with CheckBidi and
// CheckJoiners on, CheckHyphens, UseSTD3ASCIIRules and VerifyDnsLength off,
// nontransitional. Each class has Unicode forms and the Punycode forms that
// decode to them; a Punycode label is judged as the label it decodes to.
TEST(Host, InternationalDomainsByClass) {
  struct Row {
    std::string_view kind;
    std::string input;
    std::optional<std::string> expected;  // serialized host; null for failure
  };
  const std::string digits = repeat("0123456789", 6) + "0123";
  const std::string bucher = "xn--bcher" + digits.substr(0, 60) + "-4xg";
  const std::string u_and_60_a = "\u00FC" + std::string(60, 'a');
  const std::string u_and_60_a_encoded = "xn--" + std::string(60, 'a') + "-egg";
  const std::vector<Row> rows = {
      // Valid under UTS #46 although IDNA2008 disallows them: symbols, emoji,
      // historic scripts and numbers.
      {"uts46 only", "\u19DA", "xn--pkf"},
      {"uts46 only", "xn--pkf", "xn--pkf"},
      {"uts46 only", "\u00DF.\U000102F3\u2D0C\u0FB8", "xn--zca.xn--lgd921mvv0m"},
      {"uts46 only", "xn--zca.xn--lgd921mvv0m", "xn--zca.xn--lgd921mvv0m"},
      {"uts46 only", "\U0001E937.\U00010B90\U0001E881\U00010E60\u0624",
       "xn--ve6h.xn--jgb1694kz0b2176a"},
      {"uts46 only", "xn--ve6h.xn--jgb1694kz0b2176a", "xn--ve6h.xn--jgb1694kz0b2176a"},
      {"uts46 only", "\u00A1", "xn--7a"},
      {"uts46 only", "xn--7a", "xn--7a"},
      {"uts46 only", "\u2615.us", "xn--53h.us"},
      {"uts46 only", "\u2615\uFE0F.us", "xn--53h.us"},  // variation selectors are ignored
      {"uts46 only", "\U0001F4A9.la", "xn--ls8h.la"},
      {"uts46 only", "xn--ls8h.la", "xn--ls8h.la"},
      {"uts46 only", "i\u2764.ws", "xn--i-7iq.ws"},
      {"uts46 only", "\u2190\u0338.com", "xn--e6g.com"},  // NFC composes U+219A
      {"uts46 only", "xn--e6g.com", "xn--e6g.com"},
      {"uts46 only", "a\u2488com", std::nullopt},  // U+2488 is disallowed
      {"uts46 only", "xn--acom-0w1b", std::nullopt},

      // Deviation characters are kept (nontransitional).
      {"deviation", "fa\u00DF.de", "xn--fa-hia.de"},
      {"deviation", "xn--fa-hia.de", "xn--fa-hia.de"},
      {"deviation", "\u03B2\u03CC\u03BB\u03BF\u03C2.gr", "xn--nxasmm1c.gr"},
      {"deviation", "\u0392\u038C\u039B\u039F\u03A3.gr",
       "xn--nxasmq6b.gr"},  // final sigma only where written

      // Right-to-left labels: a label holding right-to-left characters must meet
      // the bidi rule on its own. The other labels of its domain are not held to
      // it: digits alone, or a label ending in a hyphen, pass beside an Arabic or
      // Hebrew label.
      {"bidi", "a.\u05D0", "a.xn--4db"},
      {"bidi", "a.xn--4db", "a.xn--4db"},
      {"bidi", "a1.\u05D0", "a1.xn--4db"},
      {"bidi", "\u00E0.\u05D0\u0308", "xn--0ca.xn--ssa73l"},
      {"bidi", "xn--0ca.xn--ssa73l", "xn--0ca.xn--ssa73l"},
      {"bidi", "\u05D01.com", "xn--1-zhc.com"},  // a right-to-left label may end in digits
      {"bidi", "\u05D0\u2603\u05D1", "xn--4dbc938v"},
      {"bidi", "\u0646\u0627\u0645\u0647\u0627\u06CC.com", "xn--mgba3gch31f.com"},
      {"bidi", "1.\u064A", "1.xn--mhb"},
      {"bidi", "1.xn--mhb", "1.xn--mhb"},
      {"bidi", "2.\u0645\u062B\u0627\u0644.\u0625\u062E\u062A\u0628\u0627\u0631",
       "2.xn--mgbh0fb.xn--kgbechtv"},
      {"bidi", "2.xn--mgbh0fb.xn--kgbechtv", "2.xn--mgbh0fb.xn--kgbechtv"},
      {"bidi", "1.\u05D0", "1.xn--4db"},
      {"bidi", "1.xn--4db", "1.xn--4db"},
      {"bidi", "\u05D0.1.com", "xn--4db.1.com"},
      {"bidi", "\uFF11\uFF12.\u05D0", "12.xn--4db"},
      {"bidi", "123.\u0627\u06CC\u0631\u0627\u0646", "123.xn--mgba3a4f16a"},
      {"bidi", "0.xn--mgba3a4f16a", "0.xn--mgba3a4f16a"},
      {"bidi", "0a.\u05D0", "0a.xn--4db"},
      {"bidi", "1-2.\u05D0", "1-2.xn--4db"},
      {"bidi", "a-.\u05D0", "a-.xn--4db"},
      {"bidi", "\u00FC-.\u05D0", "xn----dha.xn--4db"},
      {"bidi", "a\u2603.\u05D0", "xn--a-1xp.xn--4db"},
      {"bidi", "1\u05D0.com", std::nullopt},  // a right-to-left label cannot start with a digit
      {"bidi", "\u2603\u05D0", std::nullopt},
      {"bidi", "\u05D0-", std::nullopt},
      {"bidi", "\u0661\u0662\u0663", std::nullopt},  // Arabic-Indic digits cannot start a label
      {"bidi", "a\u0661", std::nullopt},
      {"bidi", "\u05D0\u06611", std::nullopt},  // Arabic and European digits together
      {"bidi", "1.\u064A1\u0661", std::nullopt},
      {"bidi", "a\u05D0", std::nullopt},  // mixed directions in one label
      {"bidi", "xn--a-0hc", std::nullopt},
      {"bidi", "\u05D0a", std::nullopt},
      {"bidi", "xn--a-zhc", std::nullopt},
      {"bidi", "\u064Aa", std::nullopt},
      {"bidi", "1.\u064Aa", std::nullopt},
      {"bidi", "1.xn--a-yoc", std::nullopt},
      {"bidi", "a\u05D0.1.com", std::nullopt},
      {"bidi", "\u05D0.1", std::nullopt},  // ends in a number: not an IPv4 address

      // Zero width joiner and non-joiner only where their context allows.
      {"joiners", "a\u200Db", std::nullopt},
      {"joiners", "xn--ab-m1t", std::nullopt},
      {"joiners", "a\u200Cb", std::nullopt},
      {"joiners", "xn--ab-j1t", std::nullopt},
      {"joiners", "\u200C", std::nullopt},
      {"joiners", "xn--0ug", std::nullopt},
      {"joiners", "\u0915\u094D\u200C\u0937", "xn--11b2ezcs70k"},  // after a virama
      {"joiners", "xn--11b2ezcs70k", "xn--11b2ezcs70k"},
      {"joiners", "a\u094D\u200Db", "xn--ab-fsf014u"},
      {"joiners", "xn--ab-fsf014u", "xn--ab-fsf014u"},
      {"joiners", "\u0646\u0627\u0645\u0647\u200C\u0627\u06CC",
       "xn--mgba3gch31f060k"},  // between joining letters
      {"joiners", "xn--mgba3gch31f060k", "xn--mgba3gch31f060k"},

      // Hyphens anywhere, also in positions 3 and 4 and at the ends.
      {"hyphens", "\u00FC-.com", "xn----dha.com"},
      {"hyphens", "xn----dha.com", "xn----dha.com"},
      {"hyphens", "-\u00FC.com", "xn----eha.com"},
      {"hyphens", "ab--\u00FC.com", "xn--ab---3ra.com"},
      {"hyphens", "xn--ab---3ra.com", "xn--ab---3ra.com"},
      {"hyphens", "ab--c.\u00FC", "ab--c.xn--tda"},
      {"hyphens", "-.\u00FC", "-.xn--tda"},
      {"hyphens", "\uFF21-.com", "a-.com"},
      {"hyphens", "\uFF58\uFF4E--zca.com", "xn--zca.com"},
      {"hyphens", "\u05D0\u05D1--\u05D2", "xn-----uldeh"},
      {"hyphens", "xn--xn--a--gua.pt", std::nullopt},  // decodes to a label starting "xn--"

      // Punycode labels must be well formed and decode to mapped, valid,
      // non-ASCII labels.
      {"punycode", "XN--ZCA.com", "xn--zca.com"},
      {"punycode", "xn--tda.xn--tda", "xn--tda.xn--tda"},
      {"punycode", "xn--", std::nullopt},
      {"punycode", "xn--.com", std::nullopt},
      {"punycode", "xn--a", std::nullopt},
      {"punycode", "xn--abc-", std::nullopt},      // decodes to ASCII only
      {"punycode", "xn--u-ccb", std::nullopt},     // decodes to a decomposed ü (not NFC)
      {"punycode", "xn--ab--c", std::nullopt},     // not Punycode
      {"punycode", "xn--xn--zca-", std::nullopt},  // not Punycode either

      // Empty labels and labels or domains of any length, before and after
      // Punycode.
      {"length", "\u00FC..com", "xn--tda..com"},
      {"length", ".\u00FC", ".xn--tda"},
      {"length", "\u00FC.", "xn--tda."},
      {"length", "\u3002\u00FC", ".xn--tda"},
      {"length", "\u3002", "."},
      {"length", "\u00AD", std::nullopt},  // an ignored code point leaves nothing
      {"length", std::string(64, 'a') + ".\u00FC", std::string(64, 'a') + ".xn--tda"},
      {"length", "b\u00FCcher" + digits.substr(0, 60), bucher},
      {"length", "B\u00DCCHER" + digits.substr(0, 60), bucher},
      {"length", "bu\u0308cher" + digits.substr(0, 60), bucher},  // composed across the label
      {"length", bucher, bucher},
      {"length", "fa\u00DF" + digits + "456789", "xn--fa" + digits + "456789-hxf"},
      {"length", "\u0915\u094D\u200C\u0937" + digits, "xn--" + digits + "-fu0jy8ed0bj745g"},
      {"length", "ab--\u00FC" + digits + "-", "xn--ab--" + digits + "--edh"},
      {"length", repeat("\uFF21", 70), std::string(70, 'a')},  // fullwidth "A"
      {"length", repeat("\u05D0\u05D1\u05D2\u05D3", 20),
       "xn--4db" + std::string(19, 'a') + 'c' + std::string(19, 'b') + 'd' + std::string(19, 'c') +
           'e' + std::string(19, 'd')},
      {"length", repeat("\u00FC", 300), "xn--tda" + std::string(299, 'a')},
      {"length", repeat(u_and_60_a + '.', 4) + u_and_60_a,  // 344 octets once encoded
       repeat(u_and_60_a_encoded + '.', 4) + u_and_60_a_encoded},
      {"length", std::string(70, 'a') + "\u05D0", std::nullopt},
      {"length", "\u05D0" + digits + "a", std::nullopt},
      {"length", "a\u200Db" + digits, std::nullopt},
      {"length", "\u0301" + digits + "\u00FC", std::nullopt},
      {"length", "xn--bucher" + digits.substr(0, 60) + "-sp9a", std::nullopt},  // decomposed "ü"
  };
  for (const auto& row : rows) {
    const auto host = url::parse_host(row.input, false);
    if (!row.expected) {
      EXPECT_FALSE(host.ok()) << row.kind << ": " << row.input << " gave "
                              << url::serialize_host(*host);
    } else if (!host.ok()) {
      ADD_FAILURE() << row.kind << ": " << row.input << " failed: " << host.error();
    } else {
      EXPECT_EQ(url::serialize_host(*host), *row.expected) << row.kind << ": " << row.input;
    }
  }
}

TEST(Host, FailuresAndForbiddenCodePoints) {
  check({
      {"\u00AD", std::nullopt},  // ignored code point leaves nothing
      {"a%41", "aa"},            // decoded, then lowercased
      {"a%25b", std::nullopt},   // "%" is forbidden once decoded
      {"％４１.com", std::nullopt},
      {"a b", std::nullopt},
      {"a<b", std::nullopt},
      {"\xEF\xBF\xBD", std::nullopt},
  });
}

TEST(Host, IpAddresses) {
  check({
      {"127.0.0.1", "127.0.0.1"},
      {"0x7f.1", "127.0.0.1"},
      {"017700000001", "127.0.0.1"},
      {"4294967295", "255.255.255.255"},
      {"4294967296", std::nullopt},
      {"1.2.3.4.5", std::nullopt},
      {"1.256.3.4", std::nullopt},
      {"1.2.3.09", std::nullopt},
      {"example.0x", std::nullopt},  // ends in a number, but not an address
      {"[::]", "[::]"},
      {"[0:0:0:0:0:0:0:1]", "[::1]"},
      {"[1:0:0:2:0:0:0:3]", "[1:0:0:2::3]"},
      {"[1:0:0:2:0:0:3:4]", "[1::2:0:0:3:4]"},
      {"[::ffff:192.168.0.1]", "[::ffff:c0a8:1]"},
      {"[ABCD::EF]", "[abcd::ef]"},
      {"[1:2:3:4:5:6:7:8:9]", std::nullopt},
      {"[1::2::3]", std::nullopt},
      {"[::1", std::nullopt},
      {"[::01.2.3.4]", std::nullopt},
  });
}

TEST(Host, OpaqueHostsArePercentEncodedOnly) {
  check(
      {
          {"ÜBER.example", "%C3%9CBER.example"},
          {"a%20b", "a%20b"},
          {"a b", std::nullopt},
          {"", ""},
          {"[::1]", "[::1]"},
      },
      true);
}

}  // namespace
