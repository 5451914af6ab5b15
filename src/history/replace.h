// Replacing several needles by the redaction marker.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace history {

// Replaces every occurrence of every non-empty needle in `text` by the marker. Needles are taken
// longest first (equal lengths keep their order in `needles`); each one replaces all its
// occurrences, left to right without overlaps, in the text the longer ones left. Markers, those
// already in `text` and those put there by a replacement, are never searched: a needle can match
// neither inside a marker nor across its edge, so markers stay whole and nothing is rescanned.
std::string replace_each(std::string_view text, std::vector<std::string_view> needles);

}  // namespace history
