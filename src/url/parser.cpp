// The basic URL parser: its driver and the scheme and relative states.
#include <string>

#include "url/parser_state.h"
#include "url/path_rules.h"
#include "url/utf8.h"

namespace url {
namespace {

bool is_c0_control_or_space(char c) {
  // Without the cast, bytes of non-ASCII characters would be negative where char is signed and
  // would be stripped as if they were controls.
  return static_cast<unsigned char>(c) <= 0x20;
}

bool is_ascii_alpha(int c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char to_lower(int c) {
  return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
}

// Steps 1-3 of the basic URL parser: strip leading and trailing C0 controls
// and spaces, drop every tab and newline, and repair invalid UTF-8.
std::string prepare_input(std::string_view input) {
  while (!input.empty() && is_c0_control_or_space(input.front())) input.remove_prefix(1);
  while (!input.empty() && is_c0_control_or_space(input.back())) input.remove_suffix(1);
  std::string cleaned;
  cleaned.reserve(input.size());
  // Tabs and newlines go before the UTF-8 repair, so bytes they separated are judged as they stand
  // once joined.
  for (const char c : input) {
    if (c != '\t' && c != '\n' && c != '\r') cleaned += c;
  }
  return utf8::sanitize(cleaned);
}

}  // namespace

Parser::Parser(std::string_view input, const Url* base)
    : input_(prepare_input(input)), base_(base) {}

// Feeds the states one position at a time, including one past the last byte, so that each can
// finish its work at the end of input. A state that moves pointer_ back there keeps the loop
// going. The result is moved out, so a Parser can run only once.
tolvane::Result<Url> Parser::run() {
  for (;; ++pointer_) {
    Step step = dispatch(at(pointer_));
    if (!step.ok()) return tolvane::Error{step.error()};
    // The size is cast to a signed type because pointer_ may be -1 after scheme() restarts;
    // compared as unsigned, that would look like the end of the input.
    if (pointer_ >= static_cast<std::ptrdiff_t>(input_.size())) break;
  }
  return std::move(url_);
}

Parser::Step Parser::dispatch(int c) {
  switch (state_) {
    case State::scheme_start:
      return scheme_start(c);
    case State::scheme:
      return scheme(c);
    case State::no_scheme:
      return no_scheme(c);
    case State::special_relative_or_authority:
      return special_relative_or_authority(c);
    case State::path_or_authority:
      return path_or_authority(c);
    case State::relative:
      return relative(c);
    case State::relative_slash:
      return relative_slash(c);
    case State::special_authority_slashes:
      return special_authority_slashes(c);
    case State::special_authority_ignore_slashes:
      return special_authority_ignore_slashes(c);
    case State::authority:
      return authority(c);
    case State::host:
      return host(c);
    case State::port:
      return port(c);
    case State::file:
      return file(c);
    case State::file_slash:
      return file_slash(c);
    case State::file_host:
      return file_host(c);
    case State::path_start:
      return path_start(c);
    case State::path:
      return path(c);
    case State::opaque_path:
      return opaque_path(c);
    case State::query:
      return query(c);
    case State::fragment:
      return fragment(c);
  }
  return {};
}

Parser::Step Parser::scheme_start(int c) {
  if (is_ascii_alpha(c)) {
    buffer_ += to_lower(c);
    go(State::scheme);
  } else {
    reconsume(State::no_scheme);
  }
  return {};
}

Parser::Step Parser::scheme(int c) {
  if (is_ascii_alpha(c) || is_ascii_digit(c) || c == '+' || c == '-' || c == '.') {
    buffer_ += to_lower(c);
  } else if (c == ':') {
    end_scheme();
  } else {
    // What was buffered is no scheme after all, as with "foo/bar", where "/" comes before any
    // colon. The loop's increment turns -1 into 0, so no_scheme rereads the whole input.
    buffer_.clear();
    state_ = State::no_scheme;
    pointer_ = -1;  // start over from the first code point
  }
  return {};
}

void Parser::end_scheme() {
  url_.scheme = std::move(buffer_);
  // A moved-from string has an unspecified value, and later states expect an empty buffer.
  buffer_.clear();
  if (url_.scheme == "file") {
    go(State::file);
  } else if (is_special() && base_ && base_->scheme == url_.scheme) {
    go(State::special_relative_or_authority);
  } else if (is_special()) {
    go(State::special_authority_slashes);
  } else if (remaining().starts_with('/')) {
    go(State::path_or_authority);
    ++pointer_;
  } else {
    url_.path = OpaquePath{};
    go(State::opaque_path);
  }
}

Parser::Step Parser::no_scheme(int c) {
  // A base with an opaque path can only have its fragment replaced: against "mailto:a", "#x" works
  // and "x" fails.
  if (!base_ || (base_->has_opaque_path() && c != '#')) {
    return tolvane::fail("relative URL without a usable base URL");
  }
  if (base_->has_opaque_path()) {
    url_.scheme = base_->scheme;
    url_.path = base_->path;
    url_.query = base_->query;
    // Set rather than left null, so a bare "#" gives an empty fragment instead of none.
    url_.fragment = "";
    go(State::fragment);
  } else {
    reconsume(base_->scheme != "file" ? State::relative : State::file);
  }
  return {};
}

Parser::Step Parser::special_relative_or_authority(int c) {
  if (c == '/' && remaining().starts_with('/')) {
    go(State::special_authority_ignore_slashes);
    ++pointer_;
  } else {
    reconsume(State::relative);
  }
  return {};
}

Parser::Step Parser::path_or_authority(int c) {
  if (c == '/') {
    go(State::authority);
  } else {
    reconsume(State::path);
  }
  return {};
}

void Parser::copy_base_authority() {
  url_.username = base_->username;
  url_.password = base_->password;
  url_.host = base_->host;
  url_.port = base_->port;
}

Parser::Step Parser::relative(int c) {
  url_.scheme = base_->scheme;
  if (is_slash(c)) {
    go(State::relative_slash);
    return {};
  }
  copy_base_authority();
  url_.path = base_->path;
  url_.query = base_->query;
  // With empty input the base's path and query stay as copied. Otherwise the query goes and the
  // last path segment makes way for the new text: "c" against "/a/b?q" gives "/a/c".
  if (!start_query_or_fragment(c) && c != kEof) {
    url_.query.reset();
    shorten_path(url_);
    reconsume(State::path);
  }
  return {};
}

Parser::Step Parser::relative_slash(int c) {
  if (is_slash(c)) {
    go(is_special() ? State::special_authority_ignore_slashes : State::authority);
  } else {
    copy_base_authority();
    reconsume(State::path);
  }
  return {};
}

Parser::Step Parser::special_authority_slashes(int c) {
  if (c == '/' && remaining().starts_with('/')) {
    go(State::special_authority_ignore_slashes);
    ++pointer_;
  } else {
    // Missing slashes are tolerated, so without a matching base "http:example.com" still reads
    // example.com as its host.
    reconsume(State::special_authority_ignore_slashes);
  }
  return {};
}

Parser::Step Parser::special_authority_ignore_slashes(int c) {
  if (c != '/' && c != '\\') reconsume(State::authority);
  return {};
}

tolvane::Result<Url> parse(std::string_view input, const Url* base) {
  return Parser(input, base).run();
}

}  // namespace url
