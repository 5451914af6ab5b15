#include "engine/transport.h"

#include <curl/curl.h>
#include <openssl/ssl.h>

#include <algorithm>
#include <asio/posix/stream_descriptor.hpp>
#include <charconv>
#include <new>
#include <optional>
#include <utility>

#include "engine/body_capture.h"
#include "engine/cookie_jar.h"
#include "engine/cookie_match.h"
#include "engine/curl_global.h"
#include "engine/limits.h"
#include "engine/request_headers.h"
#include "support/curl_sockets.h"

namespace engine {
namespace {

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' ||
                           text.back() == '\n')) {
    text.remove_suffix(1);
  }
  return text;
}

// Every TLS connection verifies against the roots its client loaded when it was built.
CURLcode use_client_roots(CURL*, void* ssl_ctx, void* roots) {
  if (roots == nullptr) return CURLE_SSL_CACERT_BADFILE;
  SSL_CTX_set1_cert_store(static_cast<SSL_CTX*>(ssl_ctx), static_cast<X509_STORE*>(roots));
  return CURLE_OK;
}

// The kind of a failure before the response head, from the client's own error code.
TransportFailure classify(CURLcode code) {
  switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
      return TransportFailure::Timeout;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return TransportFailure::Dns;
    case CURLE_COULDNT_CONNECT:
      return TransportFailure::Connect;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CLIENTCERT:
    case CURLE_USE_SSL_FAILED:
      return TransportFailure::Tls;
    default:
      return TransportFailure::Other;
  }
}

}  // namespace

void verify_against(CURL* easy, x509_store_st* roots) {
  curl_easy_setopt(easy, CURLOPT_CAINFO, nullptr);
  curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr);
  curl_easy_setopt(easy, CURLOPT_CA_CACHE_TIMEOUT, 0L);
  curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, use_client_roots);
  curl_easy_setopt(easy, CURLOPT_SSL_CTX_DATA, roots);
}

// The client's header list, in two allocations however long it is: every line's text in one
// buffer and the list's nodes in one array, where the client's own list takes two allocations
// per line and walks the whole list on each append.
class HeaderLines {
 public:
  void reserve(std::size_t lines, std::size_t bytes) {
    offsets_.reserve(lines);
    text_.reserve(bytes);
  }

  void add(std::string_view name, std::string_view separator, std::string_view value) {
    offsets_.push_back(text_.size());
    text_.append(name).append(separator).append(value).push_back('\0');
  }

  // Valid until the next add or the end of this object.
  curl_slist* list() {
    nodes_.resize(offsets_.size());
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
      nodes_[i].data = text_.data() + offsets_[i];
      nodes_[i].next = i + 1 < nodes_.size() ? &nodes_[i + 1] : nullptr;
    }
    return nodes_.empty() ? nullptr : nodes_.data();
  }

 private:
  std::string text_;
  std::vector<std::size_t> offsets_;
  std::vector<curl_slist> nodes_;
};

// One transfer: the request as the client needs it and the response as it arrives.
struct Transport::Transfer {
  std::uint64_t id = 0;
  CURL* easy = nullptr;
  HeaderLines header_lines;
  WireRequest request;
  char error_text[CURL_ERROR_SIZE] = {};
  std::unique_ptr<Completion> completion;

  // Where the header callback is: the client hands over each head's status line first, then its
  // fields, then a blank line; an interim (1xx) head is followed by the next head. Lines after
  // the final head are trailer fields, which are not part of the response.
  enum class Head { StatusLine, Fields, Done };
  Head head = Head::StatusLine;
  HeaderList raw_headers;  // the current head's fields: names lower-case, in arrival order
  std::optional<BodyCapture> capture;
  std::string body_error;
  // Cookies the response set, as the client's cookie-list lines, the last word on each cookie
  // kept; an expired one removes the cookie from the jar.
  std::vector<std::string> set_cookies;
  std::unordered_map<std::string, std::size_t> set_cookie_places;
  std::size_t set_cookie_lines = 0;

  ~Transfer() {
    if (easy != nullptr) curl_easy_cleanup(easy);
  }

  static std::size_t header_callback(char* data, std::size_t size, std::size_t n, void* self) {
    static_cast<Transfer*>(self)->on_header_line(std::string_view(data, size * n));
    return size * n;
  }
  static std::size_t body_callback(char* data, std::size_t size, std::size_t n, void* self) {
    return static_cast<Transfer*>(self)->on_body(std::string_view(data, size * n));
  }

  // Sets every option of a fresh `handle` for this request (a reset handle would keep the
  // cookies of an earlier transfer); takes ownership of it.
  bool configure(CURL* handle);
  void on_header_line(std::string_view line);
  void on_field(std::string_view line);
  void note_set_cookie();
  std::size_t on_body(std::string_view chunk);
  // The status of the head read last, as the client read it from its status line.
  long status_code() const;
  // The Content-Encoding value when the head has exactly one, else "".
  std::string content_encoding() const;
  // The Content-Length value, 0 when absent or unreadable.
  std::uint64_t declared_length() const;
  WireResponse outcome(CURLcode code);
};

long Transport::Transfer::status_code() const {
  long code = 0;
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
  return code;
}

void Transport::Transfer::on_header_line(std::string_view line) {
  switch (head) {
    case Head::StatusLine:  // the client has read the status itself
      raw_headers.clear();
      head = Head::Fields;
      return;
    case Head::Done:  // a trailer field
      return;
    case Head::Fields:
      break;
  }
  if (trim(line).empty()) {
    long status = status_code();
    head = status >= 100 && status < 200 && status != 101 ? Head::StatusLine : Head::Done;
    return;
  }
  on_field(line);
}

void Transport::Transfer::on_field(std::string_view line) {
  if ((line.front() == ' ' || line.front() == '\t') && !raw_headers.empty()) {
    raw_headers.back().second += " " + std::string(trim(line));  // a folded continuation
    return;
  }
  auto colon = line.find(':');
  if (colon == std::string_view::npos) return;
  raw_headers.emplace_back(lower(line.substr(0, colon)), std::string(trim(line.substr(colon + 1))));
  if (request.jar && raw_headers.back().first == "set-cookie") note_set_cookie();
}

// The client has just taken the cookie into this transfer's own store, where a later cookie of
// the same response would sweep an expired one away unseen, so the store is read after each
// line. The client takes at most 50 cookies from one response; later lines change nothing.
void Transport::Transfer::note_set_cookie() {
  constexpr std::size_t kClientCookiesPerResponse = 50;
  if (++set_cookie_lines > kClientCookiesPerResponse) return;
  curl_slist* list = nullptr;
  if (curl_easy_getinfo(easy, CURLINFO_COOKIELIST, &list) != CURLE_OK) return;
  for (curl_slist* item = list; item != nullptr; item = item->next) {
    auto [place, added] = set_cookie_places.try_emplace(cookie_key(item->data), set_cookies.size());
    if (added) {
      set_cookies.emplace_back(item->data);
    } else {
      set_cookies[place->second] = item->data;
    }
  }
  curl_slist_free_all(list);
}

std::string Transport::Transfer::content_encoding() const {
  const std::string* found = nullptr;
  for (const auto& header : raw_headers) {
    if (header.first != "content-encoding") continue;
    if (found != nullptr) return {};
    found = &header.second;
  }
  return found != nullptr ? *found : std::string();
}

std::uint64_t Transport::Transfer::declared_length() const {
  for (const auto& header : raw_headers) {
    if (header.first != "content-length") continue;
    std::uint64_t length = 0;
    auto [end, ec] =
        std::from_chars(header.second.data(), header.second.data() + header.second.size(), length);
    return ec == std::errc() && end == header.second.data() + header.second.size() ? length : 0;
  }
  return 0;
}

std::size_t Transport::Transfer::on_body(std::string_view chunk) {
  if (!capture) {
    capture.emplace(content_encoding(), kCaptureLimit);
    capture->expect(declared_length());
  }
  auto fed = capture->feed(chunk);
  if (!fed.ok()) {
    body_error = fed.error();
    return 0;  // stops the transfer
  }
  return *fed ? chunk.size() : 0;  // a full buffer stops reading the network
}

WireResponse Transport::Transfer::outcome(CURLcode code) {
  WireResponse response;
  bool limit_reached = capture && capture->truncated();
  if (code == CURLE_OK || limit_reached) {
    if (capture && !limit_reached) {
      if (auto finished = capture->finish(); !finished.ok()) body_error = finished.error();
    }
    if (body_error.empty()) {
      response.kind = WireResponse::Kind::Response;
      response.status = static_cast<std::uint16_t>(status_code());
      const bool decoded = BodyCapture::decodes(content_encoding());
      response.headers = group_by_name(std::move(raw_headers));
      if (decoded) {
        // The body arrives decoded, so its coding and length no longer describe it.
        std::erase_if(response.headers, [](const auto& pair) {
          return pair.first == "content-encoding" || pair.first == "content-length";
        });
      }
      response.truncated = limit_reached;
      if (capture) response.body = capture->take();
      return response;
    }
  }
  if (!body_error.empty()) {
    response.kind = WireResponse::Kind::BodyFailed;
    response.detail = body_error;
    return response;
  }
  std::string description = error_text[0] != '\0' ? error_text : curl_easy_strerror(code);
  if (head == Head::Done) {
    response.kind = WireResponse::Kind::BodyFailed;
    response.detail = description;
    return response;
  }
  response.kind = WireResponse::Kind::Unanswered;
  response.failure = classify(code);
  return response;
}

namespace {

bool has_header(const HeaderList& headers, std::string_view name) {
  return std::any_of(headers.begin(), headers.end(),
                     [name](const auto& pair) { return pair.first == name; });
}

// The client's header list syntax: "name: value", or "name;" for an empty value (a bare
// "name:" would remove the header instead); "name:" removes a header the client adds itself.
// The headers the client would add with capitals are given here in lower case instead.
HeaderLines header_lines_for(const WireRequest& request) {
  HeaderLines lines;
  std::size_t bytes = 512;  // the lines added besides the request's own
  for (const auto& [name, value] : request.headers) bytes += name.size() + value.size() + 3;
  lines.reserve(request.headers.size() + 10,
                bytes + request.host.size() + (request.cookies ? request.cookies->size() : 0));
  auto add = [&lines](std::string_view name, std::string_view separator, std::string_view value) {
    lines.add(name, separator, value);
  };
  // The client writes its own host header, or any given one, as "Host:"; it leaves a given one
  // alone only once its own is removed, and it looks no further than the first.
  add("Host:", "", "");
  if (!has_header(request.headers, "host")) add("host", ": ", request.host);
  if (request.cookies) add("cookie", ": ", *request.cookies);
  for (const auto& [name, value] : request.headers) {
    if (value.empty())
      add(name, ";", "");
    else
      add(name, ": ", value);
  }
  if (!has_header(request.headers, "accept")) add("accept", ": ", "*/*");
  if (!has_header(request.headers, "accept-encoding"))
    add("accept-encoding", ": ", "gzip,deflate,br");
  // A HEAD request goes out without its body.
  if (request.body && request.method != "HEAD" && !has_header(request.headers, "content-length") &&
      !has_header(request.headers, "transfer-encoding")) {
    add("content-length", ": ", std::to_string(request.body->size()));
  }
  if (!has_header(request.headers, "content-type")) add("content-type:", "", "");  // no default
  if (!has_header(request.headers, "expect")) add("expect:", "", "");
  add("proxy-connection:", "",
      "");  // the client's own, for plain HTTP through a proxy, is not sent
  return lines;
}

}  // namespace

bool Transport::Transfer::configure(CURL* handle) {
  easy = handle;
  if (easy == nullptr) return false;
  header_lines = header_lines_for(request);
  // The list holds the headers now; the request's own copy is not needed again.
  HeaderList().swap(request.headers);
  auto ms = [](std::chrono::milliseconds d) {
    return static_cast<long>(std::max<std::int64_t>(d.count(), 1));
  };
  curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(easy, CURLOPT_PATH_AS_IS, 1L);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  curl_easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, tolvane::open_close_on_exec_socket);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, ms(request.timeout));
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, ms(request.connect_timeout));
  curl_easy_setopt(easy, CURLOPT_MAXAGE_CONN, 60L);
  curl_easy_setopt(easy, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  verify_against(easy, request.trusted_roots);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, error_text);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, header_callback);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, body_callback);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(easy, CURLOPT_PRIVATE, this);
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, header_lines.list());
  if (request.method == "HEAD") {
    curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
  } else {
    curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
  }
  if (request.body) {
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(request.body->size()));
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body->data());
  }
  // The response's cookies land in a store of this transfer's own, which sends nothing, and
  // reach the jar when the transfer ends.
  if (request.jar) curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");
  return true;
}

// One socket the client wants watched, and the waits under way on it.
struct Transport::Socket {
  Socket(asio::strand<asio::any_io_executor>& strand, int fd) : descriptor(strand, fd), fd(fd) {}
  asio::posix::stream_descriptor descriptor;  // never closes the client's socket: released
  int fd;
  int wanted = 0;  // CURL_POLL_IN, CURL_POLL_OUT or both
  bool reading = false;
  bool writing = false;
  bool removed = false;
};

Transport::Transport(asio::any_io_executor executor)
    : strand_(asio::make_strand(executor)),
      timer_(strand_),
      multi_((ensure_curl_initialized(), curl_multi_init())) {
  curl_multi_setopt(multi_, CURLMOPT_SOCKETFUNCTION, on_socket);
  curl_multi_setopt(multi_, CURLMOPT_SOCKETDATA, this);
  curl_multi_setopt(multi_, CURLMOPT_TIMERFUNCTION, on_timer);
  curl_multi_setopt(multi_, CURLMOPT_TIMERDATA, this);
}

Transport::~Transport() {
  for (auto& [fd, socket] : sockets_) {
    socket->removed = true;
    socket->descriptor.release();
  }
  sockets_.clear();
  for (auto& [id, transfer] : active_) curl_multi_remove_handle(multi_, transfer->easy);
  active_.clear();
  curl_multi_cleanup(multi_);
}

std::uint64_t Transport::start(WireRequest request, std::unique_ptr<Completion> completion) {
  auto transfer = std::make_unique<Transfer>();
  transfer->request = std::move(request);
  transfer->completion = std::move(completion);
  transfer->id = next_id_++;
  std::uint64_t id = transfer->id;
  asio::post(strand_, [this, transfer = std::move(transfer)]() mutable {
    bool configured = false;
    try {
      configured = transfer->configure(curl_easy_init());
    } catch (const std::bad_alloc&) {  // a header list too long for memory fails this transfer
    }
    if (!configured) {
      WireResponse failed;
      failed.kind = WireResponse::Kind::Unanswered;
      transfer->completion->complete(std::move(failed));
      return;
    }
    curl_multi_add_handle(multi_, transfer->easy);  // asks for a timer that starts it
    active_.emplace(transfer->id, std::move(transfer));
  });
  return id;
}

void Transport::cancel(std::uint64_t id) {
  asio::post(strand_, [this, id] {
    auto found = active_.find(id);
    if (found == active_.end()) return;  // finished already
    std::unique_ptr<Transfer> transfer = std::move(found->second);
    active_.erase(found);
    // Removing a transfer that is under way closes its connection.
    curl_multi_remove_handle(multi_, transfer->easy);
    transfer->completion->complete(WireResponse{});
  });
}

int Transport::on_socket(void*, int fd, int what, void* self, void*) {
  static_cast<Transport*>(self)->watch(fd, what);
  return 0;
}

// The client asks for a call after `timeout_ms` (-1: none needed). A call that comes early does
// no harm, so a timer already due sooner is left as it is, which spares re-arming it each time.
int Transport::on_timer(CURLM*, long timeout_ms, void* self) {
  auto* transport = static_cast<Transport*>(self);
  if (timeout_ms < 0) return 0;
  auto due = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  if (transport->timer_armed_ && transport->timer_.expiry() <= due) return 0;
  transport->timer_armed_ = true;
  transport->timer_.expires_at(due);
  transport->timer_.async_wait([transport](const std::error_code& error) {
    if (error) return;  // replaced by a sooner one
    transport->timer_armed_ = false;
    transport->act(CURL_SOCKET_TIMEOUT, 0);
  });
  return 0;
}

void Transport::watch(int fd, int what) {
  auto found = sockets_.find(fd);
  if (what == CURL_POLL_REMOVE) {
    if (found == sockets_.end()) return;
    found->second->removed = true;
    found->second->descriptor.release();  // stops the waits; the client closes the socket
    sockets_.erase(found);
    return;
  }
  if (found == sockets_.end()) {
    found = sockets_.emplace(fd, std::make_shared<Socket>(strand_, fd)).first;
  }
  found->second->wanted = what;
  arm(found->second);
}

void Transport::arm(const std::shared_ptr<Socket>& socket) {
  auto wait = [this, socket](asio::posix::stream_descriptor::wait_type type, bool& waiting,
                             int event) {
    waiting = true;
    socket->descriptor.async_wait(type,
                                  [this, socket, &waiting, event](const std::error_code& error) {
                                    waiting = false;
                                    if (error || socket->removed) return;
                                    act(socket->fd, event);
                                    if (!socket->removed) arm(socket);
                                  });
  };
  if ((socket->wanted & CURL_POLL_IN) && !socket->reading) {
    wait(asio::posix::stream_descriptor::wait_read, socket->reading, CURL_CSELECT_IN);
  }
  if ((socket->wanted & CURL_POLL_OUT) && !socket->writing) {
    wait(asio::posix::stream_descriptor::wait_write, socket->writing, CURL_CSELECT_OUT);
  }
}

void Transport::act(int fd, int events) {
  int running = 0;
  curl_multi_socket_action(multi_, fd, events, &running);
  collect_finished();
}

void Transport::collect_finished() {
  int queued = 0;
  while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
    if (message->msg != CURLMSG_DONE) continue;
    Transfer* done = nullptr;
    curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &done);
    CURLcode code = message->data.result;
    curl_multi_remove_handle(multi_, message->easy_handle);
    auto found = active_.find(done->id);
    if (found == active_.end()) continue;
    std::unique_ptr<Transfer> transfer = std::move(found->second);
    active_.erase(found);
    if (transfer->request.jar && !transfer->set_cookies.empty()) {
      transfer->request.jar->store(transfer->set_cookies);
    }
    transfer->completion->complete(transfer->outcome(code));
  }
}

}  // namespace engine
