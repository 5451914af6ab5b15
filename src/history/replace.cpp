#include "history/replace.h"

#include <algorithm>

#include "history/redaction.h"

namespace history {
namespace {

// A piece of the text being rewritten: either plain text (a range of the original) or a marker.
struct Segment {
  std::size_t begin = 0;
  std::size_t end = 0;
  bool marker = false;
};

// Splits the plain segment `plain` of `text` at each occurrence of `needle`, appending the pieces
// (occurrences become markers) to `out`.
void split(std::string_view text, Segment plain, std::string_view needle,
           std::vector<Segment>& out) {
  std::string_view piece = text.substr(plain.begin, plain.end - plain.begin);
  std::size_t from = 0;
  for (std::size_t at = piece.find(needle); at != std::string_view::npos;
       at = piece.find(needle, from)) {
    if (at > from) out.push_back({plain.begin + from, plain.begin + at, false});
    out.push_back({plain.begin + at, plain.begin + at + needle.size(), true});
    from = at + needle.size();
  }
  if (from < piece.size()) out.push_back({plain.begin + from, plain.end, false});
}

std::vector<Segment> apply(std::string_view text, const std::vector<Segment>& segments,
                           std::string_view needle) {
  std::vector<Segment> out;
  out.reserve(segments.size() + 4);
  for (const Segment& segment : segments) {
    if (segment.marker) {
      out.push_back(segment);
    } else {
      split(text, segment, needle, out);
    }
  }
  return out;
}

}  // namespace

std::string replace_each(std::string_view text, std::vector<std::string_view> needles) {
  // Most texts hold no secret at all: they are copied without being taken apart.
  std::erase_if(needles, [text](std::string_view n) {
    return n.empty() || text.find(n) == std::string_view::npos;
  });
  if (needles.empty()) return std::string(text);
  std::stable_sort(needles.begin(), needles.end(),
                   [](std::string_view a, std::string_view b) { return a.size() > b.size(); });

  std::vector<Segment> segments;
  split(text, {0, text.size(), false}, kMarker, segments);
  for (std::string_view needle : needles) segments = apply(text, segments, needle);

  std::string out;
  out.reserve(text.size());
  for (const Segment& segment : segments) {
    if (segment.marker) {
      out.append(kMarker);
    } else {
      out.append(text.substr(segment.begin, segment.end - segment.begin));
    }
  }
  return out;
}

}  // namespace history
