// The basic URL parser's state machine (internal to the url module). It runs
// over the input's UTF-8 bytes: every code point that matters to the grammar is
// ASCII, so bytes of non-ASCII characters only ever get copied or
// percent-encoded, which is what the code-point view would do with them.
//
// The states are split by topic: parser.cpp (driver, scheme and relative
// states), parser_authority.cpp (authority, host, port and file host) and
// parser_path.cpp (path, query and fragment).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "support/result.h"
#include "url/scheme.h"
#include "url/url.h"

namespace url {

inline constexpr int kEof = -1;

inline bool is_ascii_digit(int c) {
  return c >= '0' && c <= '9';
}

enum class ParserState {
  scheme_start,
  scheme,
  no_scheme,
  special_relative_or_authority,
  path_or_authority,
  relative,
  relative_slash,
  special_authority_slashes,
  special_authority_ignore_slashes,
  authority,
  host,
  port,
  file,
  file_slash,
  file_host,
  path_start,
  path,
  opaque_path,
  query,
  fragment,
};

class Parser {
 public:
  Parser(std::string_view input, const Url* base);

  tolvane::Result<Url> run();

 private:
  using Step = tolvane::Result<void>;
  using State = ParserState;

  int at(std::ptrdiff_t index) const {
    if (index < 0 || index >= static_cast<std::ptrdiff_t>(input_.size())) return kEof;
    return static_cast<unsigned char>(input_[static_cast<std::size_t>(index)]);
  }

  // The input after the current code point ("remaining" in the standard).
  std::string_view remaining() const {
    const auto next = static_cast<std::size_t>(pointer_ + 1);
    return next < input_.size() ? std::string_view(input_).substr(next) : std::string_view();
  }

  // The input from the current code point on.
  std::string_view from_pointer() const {
    const auto here = static_cast<std::size_t>(pointer_);
    return here < input_.size() ? std::string_view(input_).substr(here) : std::string_view();
  }

  bool is_special() const { return is_special_scheme(url_.scheme); }

  // "/" always ends a path segment or authority; "\" does too in special URLs.
  bool is_slash(int c) const { return c == '/' || (c == '\\' && is_special()); }

  bool ends_authority(int c) const { return c == kEof || is_slash(c) || c == '?' || c == '#'; }

  PathSegments& segments() { return std::get<PathSegments>(url_.path); }

  void go(State state) { state_ = state; }

  // Moves to `state` and has it see the current code point again.
  void reconsume(State state) {
    state_ = state;
    --pointer_;
  }

  Step dispatch(int c);

  // parser.cpp
  Step scheme_start(int c);
  Step scheme(int c);
  void end_scheme();
  Step no_scheme(int c);
  Step special_relative_or_authority(int c);
  Step path_or_authority(int c);
  void copy_base_authority();
  Step relative(int c);
  Step relative_slash(int c);
  Step special_authority_slashes(int c);
  Step special_authority_ignore_slashes(int c);

  // parser_authority.cpp
  Step authority(int c);
  // Authority state on "@": everything buffered so far is user info.
  void take_credentials();
  Step host(int c);
  Step set_host_from_buffer();
  Step port(int c);
  Step file(int c);
  void file_from_base(int c);
  Step file_slash(int c);
  Step file_host(int c);

  // parser_path.cpp
  Step path_start(int c);
  Step path(int c);
  // Path state at a segment end: resolve dot segments, then append the buffer.
  void end_path_segment(bool at_slash);
  // On "?" or "#": starts the query or the fragment and returns true.
  bool start_query_or_fragment(int c);
  Step opaque_path(int c);
  Step query(int c);
  Step fragment(int c);

  const std::string input_;
  const Url* const base_;
  Url url_;
  State state_ = State::scheme_start;
  std::ptrdiff_t pointer_ = 0;
  std::string buffer_;
  bool at_sign_seen_ = false;
  bool inside_brackets_ = false;
  bool password_token_seen_ = false;
};

}  // namespace url
