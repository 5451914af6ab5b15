// Hiding every form of a send's secret values (secret_forms.h) in one pass over a text: one
// Aho–Corasick automaton over all forms of all values, built once per exchange and run over each
// stored text.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace history {

class SecretMasker {
 public:
  // A part of a text that an occurrence of a form covers; overlapping occurrences are joined.
  struct Range {
    std::size_t begin = 0;
    std::size_t end = 0;
  };

  // Empty values are ignored; without values every text passes unchanged.
  explicit SecretMasker(std::span<const std::string> secrets);

  // `text` with every covered range replaced by one redaction marker. Occurrences that overlap
  // are covered by one marker, so no part of either stays readable, whatever their lengths. A
  // marker already in the text (also the percent-encoded one of a query) stays as it is unless an
  // occurrence reaches beyond it, in which case both go under one marker.
  std::string mask(std::string_view text) const;
  // The same in place, without copying a text that holds nothing to hide.
  void mask_in_place(std::string& text) const;

  // The ranges mask replaces, in text order.
  std::vector<Range> covered(std::string_view text) const;

  bool empty() const { return patterns_.empty(); }

 private:
  struct Pattern {
    std::string text;
    // Positions of ASCII letters that must match in their own case.
    std::vector<std::size_t> exact_letters;
    bool marker = false;  // a redaction marker: kept, and a value inside it stays hidden by it
  };
  struct Node {
    std::vector<std::pair<unsigned char, int>> next;  // sorted by byte
    int fail = 0;
    int outputs = -1;  // the nearest node on the failure chain (this one included) ending patterns
    std::vector<int> ends;  // the patterns that end exactly here
  };

  void add(std::string_view text, const std::vector<bool>& any_case, bool marker);
  void link();
  int child(int node, unsigned char byte) const;
  int step(int node, unsigned char byte) const;
  bool matches(const Pattern& pattern, std::string_view text, std::size_t begin) const;
  static std::string replaced(std::string_view text, const std::vector<Range>& ranges);

  std::vector<Pattern> patterns_;
  std::vector<Node> nodes_;
  // The root's transitions as a table: most bytes of a text leave the scan at the root.
  std::array<int, 256> from_root_{};
};

}  // namespace history
