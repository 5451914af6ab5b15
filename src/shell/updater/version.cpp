/*
 * Parses version strings and ranks them. parse_version cuts the text from the right, first the
 * build part and then the pre-release, until three numbers remain. compare goes from major down to
 * the pre-release identifiers, and is_update turns its sign into a yes or no. Ranking numeric
 * identifiers by length relies on parse_version having refused leading zeros.
 */
#include "shell/updater/version.h"

#include <algorithm>
#include <charconv>

#include "shell/updater/failure.h"

namespace updater {
namespace {

bool all_digits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool identifier_chars(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
  });
}

// Accepts "0" but not "01". from_chars reports a value beyond 64 bits, so 18446744073709551616 is
// refused rather than wrapped.
bool parse_number(std::string_view text, std::uint64_t& out) {
  if (!all_digits(text) || (text.size() > 1 && text[0] == '0')) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  return error == std::errc() && end == text.data() + text.size();
}

// Empty parts are kept: "a..b" gives "a", "" and "b", and empty text gives one empty part. That is
// how "1.2.3-" gets refused. The views point into the caller's text.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  while (true) {
    const std::size_t at = text.find(separator);
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + 1);
  }
}

int compare_identifiers(std::string_view a, std::string_view b) {
  const bool a_numeric = all_digits(a);
  const bool b_numeric = all_digits(b);
  if (a_numeric && b_numeric) {
    // Without leading zeros, a longer number is a larger one.
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    // At equal length, text order is numeric order. Comparing digits as text also avoids overflow,
    // however long the identifier.
    return a.compare(b);
  }
  if (a_numeric != b_numeric) return a_numeric ? -1 : 1;
  return a.compare(b);
}

}  // namespace

tolvane::Result<Version> parse_version(std::string_view text) {
  Version version;
  std::string_view core = text;
  // The build part goes first because it may contain a dash: "1.2.3+a-b" has no pre-release.
  if (const std::size_t plus = core.find('+'); plus != std::string_view::npos) {
    version.build = std::string(core.substr(plus + 1));
    core = core.substr(0, plus);
    for (std::string_view part : split(version.build, '.')) {
      if (!identifier_chars(part)) return fail(Failure::InvalidVersion, text);
    }
  }
  // Only the first dash separates: "1.0.0-rc-1.2" has the identifiers "rc-1" and "2".
  if (const std::size_t dash = core.find('-'); dash != std::string_view::npos) {
    for (std::string_view part : split(core.substr(dash + 1), '.')) {
      // Applies to the pre-release alone: "1.0.0-01" is refused, while "1.0.0+01" is accepted.
      const bool leading_zero = all_digits(part) && part.size() > 1 && part[0] == '0';
      if (!identifier_chars(part) || leading_zero) return fail(Failure::InvalidVersion, text);
      version.prerelease.emplace_back(part);
    }
    core = core.substr(0, dash);
  }
  const auto numbers = split(core, '.');
  if (numbers.size() != 3 || !parse_number(numbers[0], version.major) ||
      !parse_number(numbers[1], version.minor) || !parse_number(numbers[2], version.patch)) {
    return fail(Failure::InvalidVersion, text);
  }
  return version;
}

int compare(const Version& a, const Version& b) {
  if (a.major != b.major) return a.major < b.major ? -1 : 1;
  if (a.minor != b.minor) return a.minor < b.minor ? -1 : 1;
  if (a.patch != b.patch) return a.patch < b.patch ? -1 : 1;
  // With equal numbers, the version without a pre-release ranks higher: 1.0.0 is above 1.0.0-rc.1.
  if (a.prerelease.empty() != b.prerelease.empty()) return a.prerelease.empty() ? 1 : -1;
  const std::size_t shared = std::min(a.prerelease.size(), b.prerelease.size());
  for (std::size_t i = 0; i < shared; ++i) {
    if (int order = compare_identifiers(a.prerelease[i], b.prerelease[i]); order != 0) {
      return order < 0 ? -1 : 1;
    }
  }
  // When the shared identifiers are equal, the longer list ranks higher: 1.0.0-rc is below
  // 1.0.0-rc.1.
  if (a.prerelease.size() != b.prerelease.size()) {
    return a.prerelease.size() < b.prerelease.size() ? -1 : 1;
  }
  return 0;
}

bool is_update(const Version& offered, const Version& running, bool allow_downgrades) {
  const int order = compare(offered, running);
  // Versions differing only in their build part compare as 0, so they are not offered even with
  // downgrades allowed.
  return allow_downgrades ? order != 0 : order > 0;
}

}  // namespace updater
