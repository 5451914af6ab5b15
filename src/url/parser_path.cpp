// The basic URL parser: path, opaque path, query and fragment states.
#include "url/parser_state.h"
#include "url/path_rules.h"
#include "url/percent_encode.h"

namespace url {

// Consumes at most one leading slash. Before any other byte the pointer steps back, so the path
// state reads that byte as the start of a segment.
Parser::Step Parser::path_start(int c) {
  // A special URL enters the path state even at the end of input, where an empty segment is
  // appended, so its path becomes "/"; for other schemes the path stays as it was.
  if (is_special()) {
    go(State::path);
    if (c != '/' && c != '\\') --pointer_;
  } else if (!start_query_or_fragment(c) && c != kEof) {
    go(State::path);
    if (c != '/') --pointer_;
  }
  return {};
}

Parser::Step Parser::path(int c) {
  const bool ends_segment = c == kEof || is_slash(c) || c == '?' || c == '#';
  if (!ends_segment) {
    const char byte = static_cast<char>(c);
    // The path set leaves "%", "." and "|" alone, so "%2e" and "C|" reach the segment-end checks
    // unchanged.
    percent_encode_append(buffer_, std::string_view(&byte, 1), EncodeSet::path);
    return {};
  }
  end_path_segment(is_slash(c));
  start_query_or_fragment(c);
  return {};
}

// The step several states share: "?" starts an empty query, "#" an empty fragment.
bool Parser::start_query_or_fragment(int c) {
  if (c == '?') {
    url_.query = "";
    go(State::query);
    return true;
  }
  if (c == '#') {
    url_.fragment = "";
    go(State::fragment);
    return true;
  }
  return false;
}

// Path state at a segment end: resolve dot segments, then append the buffer.
void Parser::end_path_segment(bool at_slash) {
  if (is_double_dot_segment(buffer_)) {
    shorten_path(url_);
    // "/a/.." removes "a" and adds an empty segment, giving "/"; in "/a/../b" the later "b" takes
    // that place.
    if (!at_slash) segments().emplace_back();
  } else if (is_single_dot_segment(buffer_)) {
    if (!at_slash) segments().emplace_back();
  } else {
    if (url_.scheme == "file" && segments().empty() && is_windows_drive_letter(buffer_)) {
      buffer_[1] = ':';
    }
    segments().push_back(std::move(buffer_));
  }
  // Dot segments are still in the buffer here, and a moved-from string has unspecified content, so
  // the next segment depends on this clear.
  buffer_.clear();
}

Parser::Step Parser::opaque_path(int c) {
  auto& opaque = std::get<OpaquePath>(url_.path);
  if (start_query_or_fragment(c)) return {};
  if (c == ' ') {
    const auto rest = remaining();
    // Only the space directly before the delimiter is encoded: with two spaces before "?", the
    // first stays and the second becomes "%20".
    opaque += rest.starts_with('?') || rest.starts_with('#') ? "%20" : " ";
  } else if (c != kEof) {
    const char byte = static_cast<char>(c);
    percent_encode_append(opaque, std::string_view(&byte, 1), EncodeSet::c0_control);
  }
  return {};
}

Parser::Step Parser::query(int c) {
  if (c == '#' || c == kEof) {
    // The buffer holds raw bytes until the query ends, then is encoded in one go; "'" becomes
    // "%27" only in special URLs.
    const auto set = is_special() ? EncodeSet::special_query : EncodeSet::query;
    percent_encode_append(*url_.query, buffer_, set);
    buffer_.clear();
    if (c == '#') {
      url_.fragment = "";
      go(State::fragment);
    }
  } else {
    buffer_ += static_cast<char>(c);
  }
  return {};
}

Parser::Step Parser::fragment(int c) {
  if (c != kEof) {
    const char byte = static_cast<char>(c);
    percent_encode_append(*url_.fragment, std::string_view(&byte, 1), EncodeSet::fragment);
  }
  return {};
}

}  // namespace url
