/*
 * Builds the web engine's context and answers the page's requests on the shell's own scheme.
 * interface_web_context prepares the folders, creates the context over them and registers
 * on_scheme_request, which the engine then calls for each request on that scheme. The handler asks
 * serve for the file and finishes the request with either a response or an error. The policy text
 * is shared by pointer between the two, so it is read afresh at each request.
 */
#include "shell/gtk_web_context.h"

#include <filesystem>
#include <string_view>
#include <utility>

#include "shell/data_folders.h"
#include "shell/gtk_main_thread.h"
#include "shell/scheme.h"

namespace shell {
namespace {

// The web engine's folder inside the application's data folder and inside its cache folder.
constexpr const char* kEngineFolder = "webkit";

void finish_with_error(WebKitURISchemeRequest* request, GQuark domain, int code,
                       const char* message) {
  // The request does not take over the error, so it is freed here.
  GError* error = g_error_new_literal(domain, code, message);
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

// Answers with the embedded file: its bytes, media type and headers, status 200.
void finish_with_file(WebKitURISchemeRequest* request, SchemeResponse response) {
  // Moved to the heap so the bytes can be handed over without copying them; the string is deleted
  // when the last reference to the GBytes goes, which may be long after this function returns. The
  // data pointer is taken only after the move, as a short string keeps its characters inside the
  // object.
  auto* body = new std::string(std::move(response.body));
  GBytes* bytes = g_bytes_new_with_free_func(
      body->data(), body->size(), [](gpointer b) { delete static_cast<std::string*>(b); }, body);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* reply =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
  webkit_uri_scheme_response_set_status(reply, 200, "OK");
  webkit_uri_scheme_response_set_content_type(reply, response.content_type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", response.content_type.c_str());
  for (const auto& [header, value] : response.headers) {
    soup_message_headers_append(headers, header.c_str(), value.c_str());
  }
  // The reply takes ownership of the headers, which is why they are not released with the other
  // objects below.
  webkit_uri_scheme_response_set_http_headers(reply, headers);
  webkit_uri_scheme_request_finish_with_response(request, reply);
  g_object_unref(reply);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

// Every request is answered: with the file, with "not found", or, when serving failed, with an
// internal error.
void on_scheme_request(WebKitURISchemeRequest* request, gpointer data) {
  const std::string& csp = *static_cast<const std::string*>(data);
  // An exception ends inside guarded and leaves no other trace here; this flag, set last, tells
  // that the request still needs its answer.
  bool answered = false;
  guarded("scheme request", [&] {
    auto response = serve(webkit_uri_scheme_request_get_path(request), csp);
    if (!response) {
      finish_with_error(request, G_IO_ERROR, G_IO_ERROR_NOT_FOUND, response.error().c_str());
    } else {
      finish_with_file(request, std::move(*response));
    }
    answered = true;
  });
  if (!answered) finish_with_error(request, G_IO_ERROR, G_IO_ERROR_FAILED, "Internal error");
}

}  // namespace

tolvane::Result<WebKitWebContext*> interface_web_context(const std::string& identifier,
                                                         const std::string& csp) {
  const std::filesystem::path data = data_folder(identifier) / kEngineFolder;
  const std::filesystem::path cache = cache_folder(identifier) / kEngineFolder;
  // Each parent comes before its engine folder, so both levels are made owner-only before the
  // engine receives the paths. A failure returns before any WebKit object exists, leaving nothing
  // to release.
  for (const std::filesystem::path& dir : {data.parent_path(), data, cache.parent_path(), cache}) {
    if (auto made = owner_only_folder(dir); !made) return tolvane::Error{made.error()};
  }
  WebKitWebsiteDataManager* manager = webkit_website_data_manager_new(
      "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(manager);
  // The context holds its own reference to the manager.
  g_object_unref(manager);

  const std::string scheme(kScheme);
  // The cast only fits the untyped pointer: the handler reads the text as const. No destroy
  // function is given, because the text belongs to the caller.
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), &on_scheme_request,
                                         const_cast<std::string*>(&csp), nullptr);
  // Belongs to the context, so it is not released here.
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
  return context;
}

}  // namespace shell
