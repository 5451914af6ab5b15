// The command channel between the page and the application: the page bridge injected into the
// interface, calls received as script messages with a reply, answers sent back as JSON envelopes
// from any thread, and events evaluated in the page.
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "json/reader.h"
#include "json/writer.h"
#include "shell/bridge_script.h"
#include "shell/gtk_impl.h"
#include "shell/gtk_main_thread.h"
#include "shell/scheme.h"

namespace shell {
namespace {

// A page call's reply object, released on the main thread whichever thread drops it.
struct PendingReply {
  WebKitScriptMessageReply* reply = nullptr;
  JSCContext* context = nullptr;
  std::string id;  // the call's id as JSON text

  ~PendingReply() {
    WebKitScriptMessageReply* r = reply;
    JSCContext* c = context;
    on_main_thread([r, c] {
      webkit_script_message_reply_unref(r);
      g_object_unref(c);
    });
  }
};

std::string envelope(const std::string& id, const Reply::Answer& answer) {
  std::string text = "{";
  if (answer.ok) {
    text += "\"id\":" + id + ",\"ok\":" + answer.text;
  } else {
    text += "\"error\":";
    json::append_quoted(text, answer.text);
    text += ",\"id\":" + id;
  }
  text += "}";
  return text;
}

// The reply channel of a call: its answer goes back to the page, on the main thread, in an
// envelope carrying the call's id.
Reply reply_to_page(const std::string& command, JSCValue* value, WebKitScriptMessageReply* reply,
                    const json::Value& id) {
  auto pending = std::make_shared<PendingReply>();
  pending->reply = webkit_script_message_reply_ref(reply);
  pending->context = JSC_CONTEXT(g_object_ref(jsc_value_get_context(value)));
  pending->id = json::write_compact(id);
  return Reply(command, [pending](Reply::Answer answer) {
    std::string text = envelope(pending->id, answer);
    on_main_thread([pending, text = std::move(text)] {
      JSCValue* result = jsc_value_new_string(pending->context, text.c_str());
      webkit_script_message_reply_return_value(pending->reply, result);
      g_object_unref(result);
    });
  });
}

// Shell services ("plugin:" names): only granted ones are served; a granted one the shell does
// not have is not found.
void serve_plugin(App::Impl& impl, Call& call) {
  bool granted = false;
  for (const std::string& permission : impl.settings.permissions) {
    granted |= permission == call.name;
  }
  if (!granted) return call.reply.reject(not_allowed_message(call.name));
  if (impl.update_service && impl.update_service->handle(call)) return;
  call.reply.reject(not_found_message(call.name));
}

// A call is a JSON text {"id": number, "name": string, "args": any} from the interface itself.
void receive(App::Impl& impl, JSCValue* value, WebKitScriptMessageReply* reply) {
  if (!impl.from_interface() || !jsc_value_is_string(value)) {
    webkit_script_message_reply_return_error_message(reply, "Invalid call");
    return;
  }
  gchar* raw = jsc_value_to_string(value);
  auto message = json::parse(raw != nullptr ? raw : "");
  g_free(raw);
  const json::Value* id =
      message && message->is_object() ? message->as_object().find("id") : nullptr;
  const json::Value* name = id ? message->as_object().find("name") : nullptr;
  const json::Value* args = id ? message->as_object().find("args") : nullptr;
  if (id == nullptr || !id->is_number() || name == nullptr || !name->is_string() ||
      args == nullptr) {
    webkit_script_message_reply_return_error_message(reply, "Invalid call");
    return;
  }

  Call call{name->as_string(), *args, reply_to_page(name->as_string(), value, reply, *id)};
  if (call.name.starts_with("plugin:")) return serve_plugin(impl, call);
  const bool handled = impl.command_handler && impl.command_handler(*impl.app, call);
  if (!handled) call.reply.reject(not_found_message(call.name));
}

gboolean on_script_message(WebKitUserContentManager*, JSCValue* value,
                           WebKitScriptMessageReply* reply, gpointer data) {
  guarded("command", [&] { receive(*static_cast<App::Impl*>(data), value, reply); });
  return TRUE;
}

}  // namespace

tolvane::Result<void> App::Impl::open_channel() {
  content = webkit_user_content_manager_new();
  if (!webkit_user_content_manager_register_script_message_handler_with_reply(content, kChannelName,
                                                                              nullptr)) {
    g_object_unref(content);
    content = nullptr;
    return tolvane::fail("the command channel could not be registered");
  }
  message_signal = g_signal_connect(
      content, (std::string("script-message-with-reply-received::") + kChannelName).c_str(),
      G_CALLBACK(&on_script_message), this);
  const std::string bridge(bridge_script());
  WebKitUserScript* script =
      webkit_user_script_new(bridge.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
  return open_input_reports();
}

bool App::Impl::from_interface() const {
  if (view == nullptr) return false;
  const gchar* uri = webkit_web_view_get_uri(WEBKIT_WEB_VIEW(view));
  return uri != nullptr && std::string_view(uri).starts_with(std::string(kScheme) + "://");
}

tolvane::Result<void> App::emit(std::string_view event) {
  return emit(event, json::Value());
}

tolvane::Result<void> App::emit(std::string_view event, const json::Value& payload) {
  if (impl_->view == nullptr) return tolvane::fail("No window to send the event to");
  const std::string script = event_script(event, payload);
  webkit_web_view_evaluate_javascript(WEBKIT_WEB_VIEW(impl_->view), script.data(),
                                      static_cast<gssize>(script.size()), nullptr, nullptr, nullptr,
                                      nullptr, nullptr);
  return {};
}

}  // namespace shell
