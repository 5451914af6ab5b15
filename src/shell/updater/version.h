// Semantic versions (MAJOR.MINOR.PATCH, an optional "-" pre-release and "+" build part) and their
// precedence: numbers compare numerically, a pre-release ranks below its release, pre-release
// identifiers compare one by one (numeric ones numerically and below alphanumeric ones), and the
// build part is ignored.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "support/result.h"

namespace updater {

struct Version {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::vector<std::string> prerelease;
  std::string build;
};

// Strict: no leading "v", no leading zeros in numbers, no empty identifiers.
tolvane::Result<Version> parse_version(std::string_view text);

// Negative, zero or positive as `a` ranks below, equal to or above `b`.
int compare(const Version& a, const Version& b);

// Whether `offered` should be offered to a program at `running`: only a newer version, or with
// downgrades allowed any version of another rank. An equal version is never an update.
bool is_update(const Version& offered, const Version& running, bool allow_downgrades);

}  // namespace updater
