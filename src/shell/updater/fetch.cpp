/*
 * Downloads one address into memory with a blocking libcurl transfer on the calling thread. The
 * address is checked and the handle set up, then libcurl calls back into the write and progress
 * functions, which share one Transfer holding the body and the reason a callback stopped the
 * transfer. Those flags are read before libcurl's own code, because a callback that refuses data
 * surfaces there only as a general write error. The caller's hooks run inside the transfer, so a
 * slow hook holds it up.
 */
#include "shell/updater/fetch.h"

#include <curl/curl.h>

#include <memory>
#include <string_view>

#include "engine/client_pool.h"
#include "engine/curl_global.h"
#include "engine/transport.h"
#include "support/curl_sockets.h"

namespace updater {
namespace {

constexpr long kMaxRedirects = 5;
constexpr long kConnectTimeoutSeconds = 30;
// A transfer slower than one byte a second for a minute is given up rather than held forever.
constexpr long kLowSpeedSeconds = 60;

struct Transfer {
  CURL* easy = nullptr;
  const FetchOptions* options = nullptr;
  std::string body;
  bool started = false;
  bool bad_status = false;
  bool too_large = false;

  // Runs the caller's on_start at most once. Called for the first accepted chunk, and again after
  // a successful transfer for a body that had no chunks.
  void start() {
    if (started) return;
    started = true;
    if (!options->on_start) return;
    // Stays or becomes -1 when the server announces no length, which the caller receives as
    // nullopt.
    curl_off_t length = -1;
    curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    options->on_start(length >= 0 ? std::optional<std::uint64_t>(length) : std::nullopt);
  }
};

std::size_t on_write(char* data, std::size_t size, std::size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  const std::size_t length = size * count;
  long status = 0;
  curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
  // Checked before a byte is kept, so an error page neither enters the body nor triggers on_start
  // or on_chunk.
  if (status != 200) {
    transfer.bad_status = true;
    return CURL_WRITEFUNC_ERROR;
  }
  // Written as a subtraction so that it cannot overflow: the body never grows past max_bytes, so
  // the right side does not wrap. With a limit of 10 and 8 bytes held, a chunk of 2 passes and one
  // of 3 is refused.
  if (length > transfer.options->max_bytes - transfer.body.size()) {
    transfer.too_large = true;
    return CURL_WRITEFUNC_ERROR;
  }
  transfer.start();
  transfer.body.append(data, length);
  if (transfer.options->on_chunk) transfer.options->on_chunk(length);
  return length;
}

int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto* cancel = static_cast<Transfer*>(user)->options->cancel;
  // A non-zero return makes libcurl end the transfer with CURLE_ABORTED_BY_CALLBACK, which
  // failure_of reports as Cancelled.
  return cancel != nullptr && cancel->load() ? 1 : 0;
}

tolvane::Error failure_of(CURLcode code, const Transfer& transfer) {
  // Comes before the switch because a refusal by on_write arrives as a write error and would end
  // up as Unreachable. The second condition covers a limit libcurl enforced itself.
  if (transfer.too_large || code == CURLE_FILESIZE_EXCEEDED) {
    return fail(transfer.options->too_large);
  }
  switch (code) {
    // A redirect to an address that is not HTTPS ends here, since fetch limits the redirect
    // protocols.
    case CURLE_UNSUPPORTED_PROTOCOL:
      return fail(Failure::NotHttps);
    // Covers the connection limit, the low-speed limit and the limit on the whole transfer alike.
    case CURLE_OPERATION_TIMEDOUT:
      return fail(Failure::Timeout);
    case CURLE_ABORTED_BY_CALLBACK:
      return fail(Failure::Cancelled);
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
      return fail(Failure::Tls);
    default:
      return fail(Failure::Unreachable, curl_easy_strerror(code));
  }
}

}  // namespace

bool is_https(const std::string& url) {
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> parsed(curl_url(), curl_url_cleanup);
  // No flag asks for a default or guessed scheme, so an address such as "example.org/x" fails to
  // parse and counts as not HTTPS.
  if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) {
    return false;
  }
  char* scheme = nullptr;
  if (curl_url_get(parsed.get(), CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK) return false;
  const bool https = std::string_view(scheme) == "https";
  curl_free(scheme);
  return https;
}

tolvane::Result<std::string> fetch(const std::string& url, const FetchOptions& options) {
  if (!is_https(url)) return fail(Failure::NotHttps);
  engine::ensure_curl_initialized();
  // Declared before the handle so that it is destroyed after it: the handle is given a bare
  // pointer to these roots.
  const auto roots = engine::load_system_roots();
  if (!roots) return fail(Failure::Tls, "no trusted root certificates");
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> easy(curl_easy_init(), curl_easy_cleanup);
  if (!easy) return fail(Failure::Unreachable);

  Transfer transfer;
  transfer.easy = easy.get();
  transfer.options = &options;
  CURL* e = easy.get();
  curl_easy_setopt(e, CURLOPT_URL, url.c_str());
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  engine::verify_against(e, roots.get());
  curl_easy_setopt(e, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
  // Keeps libcurl from using signals for its timeouts, which would not suit a process with several
  // threads.
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_OPENSOCKETFUNCTION, &tolvane::open_close_on_exec_socket);
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
  curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, kLowSpeedSeconds);
  if (options.timeout.count() > 0) {
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(options.timeout.count()));
  }
  // Lets libcurl give up early on an announced length over the limit. on_write still counts the
  // bytes, which covers a body with no announced length and a limit of 0, which libcurl takes as
  // none.
  curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.max_bytes));
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &on_write);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &on_progress);
  curl_easy_setopt(e, CURLOPT_XFERINFODATA, &transfer);

  const CURLcode code = curl_easy_perform(e);
  long status = 0;
  curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
  // The second condition catches an answer without a body, such as a 204, for which on_write never
  // ran. A failed connection has status 0 and an error code, so it passes on to failure_of.
  if (transfer.bad_status || (code == CURLE_OK && status != 200)) {
    return fail(Failure::HttpStatus, std::to_string(status));
  }
  if (code != CURLE_OK) return failure_of(code, transfer);
  // An empty 200 body never reached on_write, so on_start is still due.
  transfer.start();
  return std::move(transfer.body);
}

}  // namespace updater
