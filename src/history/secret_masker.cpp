/*
 * Finds where forms of the secret values stand in a text and puts markers over them. The
 * constructor feeds the forms and both spellings of the marker into a trie through add; link then
 * turns the trie into an automaton, so nothing may be added afterwards. The scan in covered folds
 * ASCII case on both sides, and matches checks the letters whose case counts. Hits go through
 * join, which keeps the covers sorted and disjoint, as replaced requires.
 */
#include "history/secret_masker.h"

#include <algorithm>
#include <deque>

#include "history/redaction.h"
#include "history/secret_forms.h"

namespace history {
namespace {

// The marker as a form-urlencoded query writes it; its hex digits may come in either case.
constexpr std::string_view kEncodedMarker = "%E2%9F%AAgizlendi%E2%9F%AB";

// One byte stays one byte, so offsets in the folded text hold for the original, and bytes of
// non-ASCII characters pass unchanged.
unsigned char fold(unsigned char byte) {
  return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte - 'A' + 'a') : byte;
}

bool ascii_letter(unsigned char byte) {
  return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
}

// One match being joined with those before it.
struct Cover {
  std::size_t begin;
  std::size_t end;
  bool secret;  // covers part of a value, not only a marker
};

// Appends `next`, joined with every earlier cover it overlaps. A value that lies wholly inside a
// marker is hidden by it already; one that reaches beyond it puts both under one marker.
void join(std::vector<Cover>& covers, Cover next, bool next_is_marker) {
  // Covers arrive with growing ends, so only begin has to be widened. With [0,5) and [6,9) kept, a
  // next of [4,12) takes in both and becomes [0,12). Ranges that merely touch stay apart.
  while (!covers.empty() && covers.back().end > next.begin) {
    const Cover last = covers.back();
    covers.pop_back();
    const bool inside_marker = next_is_marker && last.begin >= next.begin;
    if (!inside_marker) next.secret = next.secret || last.secret;
    next.begin = std::min(next.begin, last.begin);
  }
  covers.push_back(next);
}

}  // namespace

SecretMasker::SecretMasker(std::span<const std::string> secrets) {
  nodes_.emplace_back();
  for (const std::string& secret : secrets) {
    if (secret.empty()) continue;
    for (const SecretForm& form : secret_forms(secret)) add(form.text, form.any_case, false);
  }
  // The markers are left out as well, so that patterns_ stays empty and covered can return at
  // once.
  if (patterns_.empty()) return;
  add(kMarker, std::vector<bool>(kMarker.size(), false), true);
  std::vector<bool> hex_any_case(kEncodedMarker.size(), true);
  const std::size_t word = kEncodedMarker.find("gizlendi");
  // The escapes may come in either case, but the eight letters of the word must match exactly.
  std::fill_n(hex_any_case.begin() + static_cast<std::ptrdiff_t>(word), 8, false);
  add(kEncodedMarker, hex_any_case, true);
  link();
}

void SecretMasker::add(std::string_view text, const std::vector<bool>& any_case, bool marker) {
  int node = 0;
  for (char c : text) {
    const unsigned char byte = fold(static_cast<unsigned char>(c));
    int next = child(node, byte);
    if (next < 0) {
      next = static_cast<int>(nodes_.size());
      nodes_.emplace_back();
      // Taken only after emplace_back, which may move all nodes to new memory.
      auto& edges = nodes_[static_cast<std::size_t>(node)].next;
      edges.insert(std::lower_bound(edges.begin(), edges.end(), std::pair(byte, 0)), {byte, next});
    }
    node = next;
  }
  Pattern pattern{std::string(text), {}, marker};
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Folding blurs only letters; the trie has already compared the other bytes exactly.
    if (!any_case[i] && ascii_letter(static_cast<unsigned char>(text[i]))) {
      pattern.exact_letters.push_back(i);
    }
  }
  nodes_[static_cast<std::size_t>(node)].ends.push_back(static_cast<int>(patterns_.size()));
  patterns_.push_back(std::move(pattern));
}

int SecretMasker::child(int node, unsigned char byte) const {
  const auto& edges = nodes_[static_cast<std::size_t>(node)].next;
  // Children are numbered from 1, so the pair with 0 sorts just before the edge for this byte, if
  // there is one.
  auto at = std::lower_bound(edges.begin(), edges.end(), std::pair(byte, 0));
  return at != edges.end() && at->first == byte ? at->second : -1;
}

int SecretMasker::step(int node, unsigned char byte) const {
  for (; node != 0; node = nodes_[static_cast<std::size_t>(node)].fail) {
    const int next = child(node, byte);
    if (next >= 0) return next;
  }
  // A byte that starts no pattern has 0 here, which keeps the scan at the root.
  return from_root_[byte];
}

// Breadth first, so each node's failure target (always shallower) is finished before it.
void SecretMasker::link() {
  // step reads this table, so it must be filled before the loop below calls it.
  for (const auto& [byte, next] : nodes_[0].next) from_root_[byte] = next;
  std::deque<int> queue;
  for (const auto& [byte, next] : nodes_[0].next) queue.push_back(next);
  while (!queue.empty()) {
    const int node = queue.front();
    queue.pop_front();
    Node& current = nodes_[static_cast<std::size_t>(node)];
    // Lets covered skip nodes that end no pattern. The failure target left the queue earlier, so
    // its outputs is already final.
    current.outputs =
        current.ends.empty() ? nodes_[static_cast<std::size_t>(current.fail)].outputs : node;
    for (const auto& [byte, next] : current.next) {
      nodes_[static_cast<std::size_t>(next)].fail = node == 0 ? 0 : step(current.fail, byte);
      queue.push_back(next);
    }
  }
}

bool SecretMasker::matches(const Pattern& pattern, std::string_view text, std::size_t begin) const {
  return std::all_of(pattern.exact_letters.begin(), pattern.exact_letters.end(),
                     [&](std::size_t at) { return text[begin + at] == pattern.text[at]; });
}

std::vector<SecretMasker::Range> SecretMasker::covered(std::string_view text) const {
  std::vector<Range> ranges;
  if (empty()) return ranges;
  std::vector<Cover> covers;
  int state = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    state = step(state, fold(static_cast<unsigned char>(text[i])));
    // The longest pattern that really ends here; of equal ones, a marker.
    std::size_t longest = 0;
    bool marker = false;
    // Walks from the longest suffix to shorter ones. A long pattern can still fail its case check,
    // so the shorter ones have to be tried too.
    for (int node = nodes_[static_cast<std::size_t>(state)].outputs; node > 0;
         node = nodes_[static_cast<std::size_t>(nodes_[static_cast<std::size_t>(node)].fail)]
                    .outputs) {
      for (int index : nodes_[static_cast<std::size_t>(node)].ends) {
        const Pattern& pattern = patterns_[static_cast<std::size_t>(index)];
        const std::size_t length = pattern.text.size();
        if (length < longest || (length == longest && !pattern.marker)) continue;
        if (!matches(pattern, text, i + 1 - length)) continue;
        longest = length;
        marker = pattern.marker;
      }
    }
    // One cover per end position is enough, since a shorter match ending here lies inside the
    // longest.
    if (longest > 0) join(covers, {i + 1 - longest, i + 1, !marker}, marker);
  }
  for (const Cover& cover : covers) {
    if (cover.secret) ranges.push_back({cover.begin, cover.end});
  }
  return ranges;
}

std::string SecretMasker::replaced(std::string_view text, const std::vector<Range>& ranges) {
  std::string out;
  out.reserve(text.size());
  std::size_t from = 0;
  for (const Range& range : ranges) {
    // With unsorted or overlapping ranges this subtraction would wrap around.
    out.append(text.substr(from, range.begin - from));
    out.append(kMarker);
    from = range.end;
  }
  out.append(text.substr(from));
  return out;
}

std::string SecretMasker::mask(std::string_view text) const {
  return replaced(text, covered(text));
}

void SecretMasker::mask_in_place(std::string& text) const {
  const std::vector<Range> ranges = covered(text);
  if (!ranges.empty()) text = replaced(text, ranges);
}

}  // namespace history
