#include "importer/download_import.h"

#include <curl/curl.h>
#include <strings.h>

#include <charconv>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/client_pool.h"
#include "engine/curl_global.h"
#include "engine/redirects.h"
#include "engine/transport.h"
#include "importer/messages.h"
#include "importer/redirect_policy.h"
#include "importer/white_space.h"
#include "support/curl_sockets.h"

namespace importer {
namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kAcceptHeader =
    "Accept: application/json, application/yaml, text/yaml, text/plain, */*";

using EasyHandle = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;
using HeaderList = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;

// The value of the header line `line` when it names the field `name` (in any case).
std::optional<std::string_view> field_value(std::string_view line, std::string_view name) {
  if (line.size() <= name.size() || line[name.size()] != ':' ||
      strncasecmp(line.data(), name.data(), name.size()) != 0) {
    return std::nullopt;
  }
  auto value = line.substr(name.size() + 1);
  auto start = value.find_first_not_of(" \t");
  auto end = value.find_last_not_of(" \t\r\n");
  if (start == std::string_view::npos) return std::string_view();
  return value.substr(start, end - start + 1);
}

// What one request of the chain brought back. The head decides whether its body is read at all.
struct Hop {
  explicit Hop(std::size_t limit) : limit(limit) {}

  std::size_t limit;
  long status = 0;
  std::optional<std::uint64_t> declared_length;
  std::string location;
  bool head_done = false;
  bool body_skipped = false;      // the status is not 2xx: the body is not read
  const char* refusal = nullptr;  // what stopped the transfer on purpose
  std::string body;

  void on_status_line(std::string_view line) {
    status = 0;
    declared_length.reset();
    location.clear();
    auto space = line.find(' ');
    if (space == std::string_view::npos) return;
    auto code = line.substr(space + 1, 3);
    std::from_chars(code.data(), code.data() + code.size(), status);
  }

  void on_field(std::string_view line) {
    if (auto value = field_value(line, "location")) location = *value;
    if (auto value = field_value(line, "content-length")) {
      std::uint64_t length = 0;
      auto [end, error] = std::from_chars(value->data(), value->data() + value->size(), length);
      if (error == std::errc() && end == value->data() + value->size()) declared_length = length;
    }
  }

  // The blank line after a head; false stops the transfer before its body.
  bool on_head_end() {
    if (status >= 100 && status < 200) return true;  // an interim head: the real one follows
    head_done = true;
    if (status < 200 || status > 299) {
      body_skipped = true;
      return false;
    }
    if (declared_length && *declared_length > limit) {
      refusal = kTooLarge;
      return false;
    }
    return true;
  }

  static std::size_t header_callback(char* data, std::size_t size, std::size_t n, void* self) {
    auto& hop = *static_cast<Hop*>(self);
    std::string_view line(data, size * n);
    if (line.starts_with("HTTP/")) {
      hop.on_status_line(line);
    } else if (line == "\r\n" || line == "\n") {
      if (!hop.on_head_end()) return 0;
    } else {
      hop.on_field(line);
    }
    return line.size();
  }

  // Pieces arrive decoded when the response was compressed, so the limit counts decoded bytes.
  static std::size_t body_callback(char* data, std::size_t size, std::size_t n, void* self) {
    auto& hop = *static_cast<Hop*>(self);
    std::size_t length = size * n;
    if (length > hop.limit - hop.body.size()) {
      hop.refusal = kTooLarge;
      return 0;
    }
    hop.body.append(data, length);
    return length;
  }
};

// A client of the download's own: nothing of it is shared with the request engine's pool.
struct Client {
  std::shared_ptr<x509_store_st> roots;
  EasyHandle easy{nullptr, curl_easy_cleanup};
  HeaderList headers{nullptr, curl_slist_free_all};
};

// Connections verify against the system's roots, read now; proxies are the client library's
// reading of the standard environment variables. No cookie store, no authentication.
std::optional<Client> build_client(const ClientSettings& settings) {
  engine::ensure_curl_initialized();
  Client client{engine::load_system_roots()};
  client.easy.reset(curl_easy_init());
  client.headers.reset(curl_slist_append(nullptr, kAcceptHeader));
  if (!client.roots || !client.easy || !client.headers) return std::nullopt;
  CURL* easy = client.easy.get();
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);  // each redirect is judged here first
  curl_easy_setopt(easy, CURLOPT_PATH_AS_IS, 1L);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, &tolvane::open_close_on_exec_socket);
  curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                   static_cast<long>(settings.connect_timeout.count()));
  curl_easy_setopt(easy, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  engine::verify_against(easy, client.roots.get());
  curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");  // every coding the client can decode
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, client.headers.get());
  curl_easy_setopt(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);  // a proxy's answer is no head
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, Hop::header_callback);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, Hop::body_callback);
  return client;
}

// One GET of `address`, within what is left of the download's time.
CURLcode request(CURL* easy, const url::Url& address, Hop& hop, Clock::time_point until) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
  if (left.count() <= 0) return CURLE_OPERATION_TIMEDOUT;
  std::string target = url::href(address, true);
  curl_easy_setopt(easy, CURLOPT_URL, target.c_str());
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(left.count()));
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, &hop);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &hop);
  return curl_easy_perform(easy);
}

tolvane::Result<url::Url> checked_address(std::string_view address) {
  auto parsed = url::parse(trim(address));
  if (!parsed) return tolvane::fail(kInvalidAddress);
  bool http = parsed->scheme == "http" || parsed->scheme == "https";
  if (!http || url::hostname(*parsed).empty()) return tolvane::fail(kUnsupportedScheme);
  if (parsed->includes_credentials()) return tolvane::fail(kCredentialsInAddress);
  return parsed;
}

// Where a head that was not 2xx leads: the next address of a redirect the policy follows, or
// the message that ends the download.
tolvane::Result<url::Url> redirect_target(const Hop& hop, std::span<const url::Url> chain) {
  if (!engine::is_redirect_status(static_cast<int>(hop.status)) || hop.location.empty()) {
    return tolvane::fail(status_message(hop.status));
  }
  auto next = url::parse(hop.location, &chain.back());
  if (!next || redirect_policy(chain, *next) == Redirect::Refuse) {
    return tolvane::fail(kUnreachable);
  }
  return next;
}

}  // namespace

tolvane::Result<ImportDocument> download_import(std::string_view address, std::size_t limit,
                                                const ClientSettings& settings) {
  auto first = checked_address(address);
  if (!first) return tolvane::Error{first.error()};
  auto client = build_client(settings);
  if (!client) return tolvane::fail(kNotStarted);

  const auto until = Clock::now() + settings.request_timeout;
  std::vector<url::Url> chain{std::move(*first)};
  while (true) {
    Hop hop(limit);
    CURLcode code = request(client->easy.get(), chain.back(), hop, until);
    if (hop.refusal != nullptr) return tolvane::fail(hop.refusal);
    if (!hop.head_done) {
      return tolvane::fail(code == CURLE_OPERATION_TIMEDOUT ? kTimedOut : kUnreachable);
    }
    if (hop.body_skipped) {
      auto next = redirect_target(hop, chain);
      if (!next) return tolvane::Error{next.error()};
      chain.push_back(std::move(*next));
      continue;
    }
    if (code != CURLE_OK) return tolvane::fail(kNotCompleted);
    auto text = document_text(std::move(hop.body));
    if (!text) return tolvane::Error{text.error()};
    return ImportDocument{std::move(*text), import_file_name(chain.back())};
  }
}

}  // namespace importer
