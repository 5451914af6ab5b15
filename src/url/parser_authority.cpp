// The basic URL parser: authority, host, port and file host states.
#include "url/parser_state.h"
#include "url/path_rules.h"
#include "url/percent_encode.h"

namespace url {

Parser::Step Parser::authority(int c) {
  if (c == '@') {
    take_credentials();
  } else if (ends_authority(c)) {
    if (at_sign_seen_ && buffer_.empty()) return tolvane::fail("credentials without a host");
    pointer_ -= static_cast<std::ptrdiff_t>(buffer_.size()) + 1;
    buffer_.clear();
    go(State::host);
  } else {
    buffer_ += static_cast<char>(c);
  }
  return {};
}

// Authority state on "@": everything buffered so far is user info.
void Parser::take_credentials() {
  // A further "@" shows that the one before it was part of the user info, so it is put back in
  // encoded form: "a@b@h" gives the username "a%40b".
  if (at_sign_seen_) buffer_.insert(0, "%40");
  at_sign_seen_ = true;
  for (const char c : buffer_) {
    // Only the first colon separates username from password. The flag outlives the call, so after
    // a later "@" the text still goes to the password.
    if (c == ':' && !password_token_seen_) {
      password_token_seen_ = true;
      continue;
    }
    auto& target = password_token_seen_ ? url_.password : url_.username;
    percent_encode_append(target, std::string_view(&c, 1), EncodeSet::userinfo);
  }
  buffer_.clear();
}

Parser::Step Parser::host(int c) {
  // Colons inside brackets belong to an IPv6 address: in "[::1]:80" only the last one starts the
  // port.
  if (c == ':' && !inside_brackets_) {
    if (buffer_.empty()) return tolvane::fail("port without a host");
    auto step = set_host_from_buffer();
    if (!step.ok()) return step;
    go(State::port);
  } else if (ends_authority(c)) {
    // Steps back so that path_start gets the delimiter, or the end of input, for itself.
    --pointer_;
    if (is_special() && buffer_.empty()) return tolvane::fail("special URL without a host");
    auto step = set_host_from_buffer();
    if (!step.ok()) return step;
    go(State::path_start);
  } else {
    if (c == '[') inside_brackets_ = true;
    if (c == ']') inside_brackets_ = false;
    buffer_ += static_cast<char>(c);
  }
  return {};
}

Parser::Step Parser::set_host_from_buffer() {
  auto parsed = parse_host(buffer_, !is_special());
  if (!parsed.ok()) return tolvane::Error{parsed.error()};
  url_.host = std::move(*parsed);
  buffer_.clear();
  return {};
}

Parser::Step Parser::port(int c) {
  if (is_ascii_digit(c)) {
    buffer_ += static_cast<char>(c);
    return {};
  }
  if (!ends_authority(c)) return tolvane::fail("port is not a number");
  if (!buffer_.empty()) {
    std::size_t value = 0;
    for (const char digit : buffer_) {
      value = value * 10 + static_cast<std::size_t>(digit - '0');
      // Checking after each digit keeps the value from overflowing however many digits there are.
      // Leading zeros do no harm: "0080" is 80.
      if (value > 65535) return tolvane::fail("port is out of range");
    }
    const auto number = static_cast<std::uint16_t>(value);
    url_.port = number == default_port(url_.scheme) ? std::nullopt : std::optional(number);
    buffer_.clear();
  }
  reconsume(State::path_start);
  return {};
}

Parser::Step Parser::file(int c) {
  url_.scheme = "file";
  url_.host = EmptyHost{};
  if (c == '/' || c == '\\') {
    go(State::file_slash);
  } else if (base_ && base_->scheme == "file") {
    file_from_base(c);
  } else {
    reconsume(State::path);
  }
  return {};
}

void Parser::file_from_base(int c) {
  url_.host = base_->host;
  url_.path = base_->path;
  url_.query = base_->query;
  if (!start_query_or_fragment(c) && c != kEof) {
    url_.query.reset();
    // A drive letter in the input replaces the base's whole path instead of its last segment,
    // while the base's host is kept.
    if (!starts_with_windows_drive_letter(from_pointer())) {
      shorten_path(url_);
    } else {
      url_.path = PathSegments{};
    }
    reconsume(State::path);
  }
}

Parser::Step Parser::file_slash(int c) {
  if (c == '/' || c == '\\') {
    go(State::file_host);
    return {};
  }
  if (base_ && base_->scheme == "file") {
    url_.host = base_->host;
    const auto* base_segments = std::get_if<PathSegments>(&base_->path);
    if (!starts_with_windows_drive_letter(from_pointer()) && base_segments &&
        !base_segments->empty() && is_normalized_windows_drive_letter(base_segments->front())) {
      segments().push_back(base_segments->front());
    }
  }
  reconsume(State::path);
  return {};
}

Parser::Step Parser::file_host(int c) {
  // Unlike in host(), a colon is buffered like any other byte, which lets "C:" reach the drive
  // letter test below. File URLs have no port state, so "h:80" goes to parse_host whole.
  if (!(c == kEof || c == '/' || c == '\\' || c == '?' || c == '#')) {
    buffer_ += static_cast<char>(c);
    return {};
  }
  --pointer_;
  if (is_windows_drive_letter(buffer_)) {
    // The drive letter quirk: the buffer is kept and becomes the first path segment.
    go(State::path);
  } else if (buffer_.empty()) {
    url_.host = EmptyHost{};
    go(State::path_start);
  } else {
    auto parsed = parse_host(buffer_, false);
    if (!parsed.ok()) return tolvane::Error{parsed.error()};
    const auto* domain = std::get_if<Domain>(&*parsed);
    url_.host = domain && domain->name == "localhost" ? Host{EmptyHost{}} : std::move(*parsed);
    buffer_.clear();
    go(State::path_start);
  }
  return {};
}

}  // namespace url
