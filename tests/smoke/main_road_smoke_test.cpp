// The whole job through the real window, against a private keyring (run through
// tests/vault/with_secret_service.sh keyring) and a loopback TLS server whose test CA the
// application trusts through SSL_CERT_FILE: a collection and a request made in the sidebar, a
// secret variable used in a query parameter and a header, the response in the pane, a response
// field bound into a variable and sent again, a cancelled send, a file body picked through the
// open-file dialog, the History page, and a restart over the same data. The workspace files and
// the history database never hold the secret in any form.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "desktop_session.h"
#include "json/reader.h"
#include "json/writer.h"
#include "support/loopback_server.h"
#include "support/test_ca.h"

namespace {

using smoke::data_dir;
using smoke::Desktop;
using smoke::eventually;
using smoke::file_text;
using smoke::js_string;
using smoke::milliseconds;
using smoke::VirtualDisplay;

// A space, a plus, a slash, an ampersand, an equals sign and quotes: percent-, form- and
// JSON-encoding each write it differently.
constexpr std::string_view kSecret = "tolvane-s3cret a+b/c&d=\"e\"";
// What the server's JSON answer carries in session.token, bound into a variable.
constexpr std::string_view kBound = "bound-7f3a9c";
constexpr std::string_view kReplyMark = "desk-42";

std::string percent_encoded(std::string_view text, const char* hex, bool plus_for_space) {
  std::string out;
  for (const unsigned char c : text) {
    if (std::isalnum(c) != 0 || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else if (c == ' ' && plus_for_space) {
      out += '+';
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

// A query value as form encoding writes it: '+' stands for a space.
std::string form_decoded(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      out += ' ';
    } else if (text[i] == '%' && i + 2 < text.size()) {
      out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Every form in which the secret could stand in a file: as typed, percent-encoded (either hex
// case), form-encoded, inside a JSON string (with or without its slash escaped), and its
// distinctive start, which every one of them contains.
std::vector<std::string> secret_forms() {
  std::string quoted;
  json::append_quoted(quoted, kSecret);
  const std::string escaped = quoted.substr(1, quoted.size() - 2);
  return {std::string(kSecret),
          percent_encoded(kSecret, "0123456789ABCDEF", false),
          percent_encoded(kSecret, "0123456789abcdef", false),
          percent_encoded(kSecret, "0123456789ABCDEF", true),
          escaped,
          R"(tolvane-s3cret a+b\/c&d=\"e\")",
          "tolvane-s3cret"};
}

// The decoded value of query parameter `name` in a request target; nullopt when absent.
std::optional<std::string> query_value(std::string_view target, std::string_view name) {
  const std::size_t question = target.find('?');
  if (question == std::string_view::npos) return std::nullopt;
  std::string_view rest = target.substr(question + 1);
  while (!rest.empty()) {
    const std::size_t amp = rest.find('&');
    const std::string_view pair = rest.substr(0, amp);
    const std::size_t equals = pair.find('=');
    if (pair.substr(0, equals) == name) {
      return form_decoded(equals == std::string_view::npos ? "" : pair.substr(equals + 1));
    }
    rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
  }
  return std::nullopt;
}

std::string first_header(const loopback::Request& request, std::string_view name) {
  const auto values = request.header_values(name);
  return values.empty() ? "" : values.front();
}

// The secret arrived whole in the header and in the query parameter that referenced it.
void expect_secret_sent(const loopback::Request& request) {
  EXPECT_EQ(first_header(request, "x-api-token"), kSecret);
  EXPECT_EQ(query_value(request.target, "token"), std::string(kSecret)) << request.target;
}

std::vector<loopback::Request> requests_to(const loopback::Server& server, std::string_view path) {
  std::vector<loopback::Request> found;
  for (const auto& request : server.requests()) {
    if (request.target.starts_with(path)) found.push_back(request);
  }
  return found;
}

// Waits until the server has seen `count` requests to `path`; the last of them.
std::optional<loopback::Request> nth_request_to(const loopback::Server& server,
                                                std::string_view path, std::size_t count) {
  if (!eventually([&] { return requests_to(server, path).size() >= count; }, milliseconds(20000))) {
    return std::nullopt;
  }
  return requests_to(server, path).at(count - 1);
}

loopback::Reply answer(const loopback::Request& request) {
  if (request.target.starts_with("/stall")) return loopback::Reply::stall();
  return loopback::Reply::make(
      200, "OK", {{"content-type", "application/json"}, {"x-reply-mark", std::string(kReplyMark)}},
      R"({"session":{"token":")" + std::string(kBound) + R"("},"count":3})");
}

std::string member(const json::Value& value, std::string_view key) {
  if (!value.is_object()) return "";
  const json::Value* found = value.as_object().find(key);
  return found != nullptr && found->is_string() ? found->as_string() : "";
}

// Page helpers. Every control is found by its accessible name, in Turkish or English (the
// interface follows the system language). A value is set as typing sets it; after each edit the
// page gets a turn, so the next edit starts from the rendered state.
constexpr std::string_view kPageHelpers = R"js(
const until = async (find, what) => {
  for (let i = 0; i < 600; i++) {
    const found = find();
    if (found) return found;
    await new Promise((done) => setTimeout(done, 25));
  }
  throw new Error('not found: ' + what);
};
const turn = () => new Promise((done) => setTimeout(done, 0));
const setValue = async (field, text) => {
  Object.getOwnPropertyDescriptor(Object.getPrototypeOf(field), 'value').set.call(field, text);
  field.dispatchEvent(new Event(field.tagName === 'SELECT' ? 'change' : 'input', { bubbles: true }));
  await turn();
};
const nameOf = (element) => (element.getAttribute('aria-label') || element.textContent).trim();
const button = (pattern, root) =>
  [...(root || document).querySelectorAll('button')].find((b) => !b.disabled && pattern.test(nameOf(b)));
const press = async (pattern, root) => {
  (await until(() => button(pattern, root), String(pattern))).click();
  await turn();
};
const field = (pattern, root) => until(() => [...(root || document).querySelectorAll('input, textarea, select')]
  .find((f) => pattern.test(f.getAttribute('aria-label') || '')), String(pattern));
const requestTab = (pattern) => press(pattern, document.querySelector('.request-tabs'));
const addRow = async (key, value) => {
  const editor = await until(() => document.querySelector('.key-value-editor'), 'row editor');
  const before = editor.querySelectorAll('.key-value-row').length;
  await press(/^(Satır ekle|Add row)$/, editor);
  const row = await until(() => editor.querySelectorAll('.key-value-row')[before], 'new row');
  await setValue(await field(/^(Anahtar|Key)$/, row), key);
  await setValue(await field(/^(Değer|Value)$/, row), value);
};
const idle = () => until(() => document.querySelector('.url-row button.send:not(.cancel)'), 'send button');
const send = async () => { (await idle()).click(); await turn(); };
const newRequest = async () => {
  const before = document.querySelectorAll('.request-item').length;
  await press(/^(Yeni istek|New request)$/, document.querySelector('.sidebar'));
  await until(() => document.querySelectorAll('.request-item').length > before, 'the new request');
};
const urlField = () => field(/^(İstek URL|Request URL)$/);
const shownResponse = async () => {
  await idle();
  const status = (await until(() => document.querySelector('.response-heading .status'), 'status')).textContent;
  await press(/^Headers/, document.querySelector('.response-tabs'));
  const list = await until(() => document.querySelector('.response-headers'), 'header list');
  const mark = [...list.querySelectorAll('div')].find((row) => row.querySelector('dt').textContent.toLowerCase() === 'x-reply-mark');
  await press(/^Body$/, document.querySelector('.response-tabs'));
  const body = await until(() => { const b = document.querySelector('.response-body'); return b && b.textContent.includes('session') && b; }, 'body');
  return { status, mark: mark ? mark.querySelector('dd').textContent : '', body: body.textContent };
};
)js";

class MainRoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(smoke::private_keyring_running())
        << "run through tests/vault/with_secret_service.sh keyring";
    std::string pattern = (std::filesystem::temp_directory_path() / "tolvane-road-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    scratch_ = pattern;
    ca_ = loopback::TestCa::create(scratch_ / "ca");
    // The application inherits it and trusts the server's certificate through it.
    ::setenv("SSL_CERT_FILE", ca_->ca_file().c_str(), 1);
    server_ = loopback::Server::start(&answer, ca_.get());
    display_ = VirtualDisplay::start();
  }

  void TearDown() override {
    ::unsetenv("SSL_CERT_FILE");
    std::error_code ignored;
    std::filesystem::remove_all(scratch_, ignored);
  }

  json::Value page(Desktop& app, std::string_view body) {
    return app.js(std::string(kPageHelpers) + std::string(body), milliseconds(30000));
  }

  // Fails the test for each file of `names` in the data folder that holds a form of the secret;
  // `required` files must exist.
  void expect_no_secret(const std::filesystem::path& dir,
                        const std::vector<std::pair<std::string, bool>>& names) {
    for (const auto& [name, required] : names) {
      if (!std::filesystem::exists(dir / name)) {
        EXPECT_FALSE(required) << name << " is missing";
        continue;
      }
      const std::string bytes = file_text(dir / name);
      for (const std::string& form : secret_forms()) {
        const std::size_t at = bytes.find(form);
        EXPECT_EQ(at, std::string::npos)
            << name << " holds " << form << " in " << bytes.substr(at < 300 ? 0 : at - 300, 600);
      }
    }
  }

  std::filesystem::path scratch_;
  std::unique_ptr<loopback::TestCa> ca_;
  std::unique_ptr<loopback::Server> server_;
  std::unique_ptr<VirtualDisplay> display_;
};

TEST_F(MainRoadTest, AUserDoesTheWholeJobInTheWindowAndFindsItAllAfterARestart) {
  auto app = Desktop::start(display_->name());
  const auto dir = data_dir(app->home());

  // A collection and a request of its own from the sidebar, and a collection variable typed in
  // plain, then moved to the credential store with its lock.
  page(*app,
       "await until(() => document.querySelector('.statusbar'), 'status bar');"
       "const before = document.querySelectorAll('.collection-title').length;"
       "await press(/^(Koleksiyon ekle|Add collection)$/);"
       "await until(() => document.querySelectorAll('.collection-title').length > before, "
       "'the new collection');"
       "await newRequest();"
       "await press(/^(Değişkenler|Variables)/);"
       "const dialog = await until(() => document.querySelector('[role=dialog]'), 'dialog');"
       "(await until(() => dialog.querySelector('.variable-table > button'), 'add')).click();"
       "await turn();"
       "const row = await until(() => dialog.querySelector('.variable-row'), 'variable row');"
       "const [, name, value] = row.querySelectorAll('input');"
       "await setValue(name, 'api_token');"
       "await setValue(value, " +
           js_string(kSecret) + ");");
  ASSERT_TRUE(eventually(
      [&] { return file_text(dir / "workspace.json").find("tolvane-s3cret") != std::string::npos; },
      milliseconds(5000)));
  page(*app,
       "const dialog = document.querySelector('[role=dialog]');"
       "await press(/^(Değeri güvenli depoya taşı|Move value to secure storage)$/, dialog);"
       "await until(() => dialog.querySelector('.variable-row .secure-icon'), 'the lock held');"
       "await press(/^(Kapat|Close)$/, dialog);"
       "await until(() => !document.querySelector('[role=dialog]'), 'the dialog closed');");

  // The request: its address on the TLS server, the secret in a query parameter and a header.
  page(*app,
       "await setValue(await field(/^(İstek adı|Request name)$/), 'Token check');"
       "await setValue(await urlField(), " +
           js_string(server_->url("/echo")) +
           ");"
           "await requestTab(/^Params/);"
           "await addRow('token', '{{api_token}}');"
           "await requestTab(/^Headers/);"
           "await addRow('X-Api-Token', '{{api_token}}');"
           "await send();");
  const auto first = nth_request_to(*server_, "/echo", 1);
  ASSERT_TRUE(first.has_value());
  expect_secret_sent(*first);
  const json::Value shown = page(*app, "return await shownResponse();");
  EXPECT_TRUE(member(shown, "status").starts_with("200")) << member(shown, "status");
  EXPECT_EQ(member(shown, "mark"), kReplyMark);
  EXPECT_NE(member(shown, "body").find(kBound), std::string::npos) << member(shown, "body");

  // A field of the response bound into a variable from the response pane, then used in a header
  // of the next send.
  page(*app,
       "await press(/^(Değişkene bağla|Bind to variable)$/, "
       "document.querySelector('.response-toolbar'));"
       "const dialog = await until(() => document.querySelector('[role=dialog]'), 'dialog');"
       "const choice = await field(/^(Yanıttaki JSON alanı|JSON field in the response)$/, "
       "dialog);"
       "const option = [...choice.options].find((o) => o.textContent.includes('session.token'));"
       "if (!option) throw new Error('no session.token among ' + choice.textContent);"
       "await setValue(choice, option.value);"
       "await setValue(await field(/^(Hedef değişken adı|Target variable name)$/, dialog), "
       "'session_token');"
       "await press(/^(Bağla ve değeri ata|Bind and assign value)$/, dialog);"
       "await until(() => { const b = document.querySelector('.response-bound');"
       "  return b && b.textContent.includes('{{session_token}}'); }, 'the bound report');"
       "await press(/^(Kapat|Close)$/, dialog);"
       "await until(() => !document.querySelector('[role=dialog]'), 'the dialog closed');"
       "await requestTab(/^Headers/);"
       "await addRow('X-Session', '{{session_token}}');"
       "await send();");
  const auto second = nth_request_to(*server_, "/echo", 2);
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(first_header(*second, "x-session"), kBound);
  EXPECT_EQ(first_header(*second, "x-api-token"), kSecret);
  EXPECT_TRUE(member(page(*app, "return await shownResponse();"), "status").starts_with("200"));

  // A send to a server that never answers, cancelled with the cancel button.
  page(*app,
       "await newRequest();"
       "await setValue(await urlField(), " +
           js_string(server_->url("/stall")) +
           ");"
           "await send();"
           "await until(() => document.querySelector('.url-row button.send.cancel'), 'cancel');");
  ASSERT_TRUE(nth_request_to(*server_, "/stall", 1).has_value());
  const json::Value cancelled =
      page(*app,
           "document.querySelector('.url-row button.send.cancel').click();"
           "const card = await until(() => "
           "document.querySelector('.request-error-card.error-cancelled'), 'the cancelled card');"
           "await idle();"
           "return card.querySelector('pre').textContent;");
  ASSERT_TRUE(cancelled.is_string());
  EXPECT_TRUE(cancelled.as_string() == "İstek iptal edildi." ||
              cancelled.as_string() == "Request cancelled.")
      << cancelled.as_string();

  // A file body picked through the open-file dialog (answered by the probe: the toolkit's own
  // chooser cannot be driven), every byte value in it.
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
  bytes += "\r\n--not-a-boundary--\r\n";
  const auto upload = scratch_ / "payload.bin";
  std::ofstream(upload, std::ios::binary) << bytes;
  page(*app,
       "await newRequest();"
       "await setValue(await field(/^(HTTP metodu|HTTP method)$/), 'POST');"
       "await setValue(await urlField(), " +
           js_string(server_->url("/upload")) +
           ");"
           "await requestTab(/^Body/);"
           "await press(/^(Dosya|File)$/, document.querySelector('.body-types'));");
  app->command("open-file " + upload.string(), "open-file");
  page(*app,
       "await press(/^(Dosya seç|Choose file)$/, document.querySelector('.upload-panel'));"
       "await until(() => document.querySelector('.upload-file-name').textContent === "
       "'payload.bin', 'the picked file');"
       "await send();");
  const auto uploaded = nth_request_to(*server_, "/upload", 1);
  ASSERT_TRUE(uploaded.has_value());
  EXPECT_EQ(uploaded->method, "POST");
  EXPECT_EQ(uploaded->body, bytes);
  EXPECT_TRUE(member(page(*app, "return await shownResponse();"), "status").starts_with("200"));

  // The History page lists the sends; the upload reopens as a new request.
  const json::Value listed =
      page(*app,
           "await press(/^(Geçmiş|History)$/);"
           "await until(() => document.querySelectorAll('.history-item').length >= 3, "
           "'three entries');"
           "return [...document.querySelectorAll('.history-item .history-url')]"
           "  .map((url) => url.textContent).join('\\n');");
  ASSERT_TRUE(listed.is_string());
  EXPECT_NE(listed.as_string().find("/echo"), std::string::npos) << listed.as_string();
  EXPECT_NE(listed.as_string().find("/upload"), std::string::npos) << listed.as_string();
  EXPECT_EQ(listed.as_string().find("tolvane-s3cret"), std::string::npos) << listed.as_string();
  const json::Value reopened =
      page(*app,
           "const before = document.querySelectorAll('.request-item').length;"
           "const entry = [...document.querySelectorAll('.history-item')]"
           "  .find((item) => item.querySelector('.history-url').textContent.includes('/upload'));"
           "entry.click();"
           "await press(/^(Bu gönderimi yeni istek olarak aç|Open this entry as a new request)/, "
           "await until(() => document.querySelector('.history-detail-top'), 'detail'));"
           "await until(() => document.querySelectorAll('.request-item').length > before, "
           "'the reopened request');"
           "return { url: (await urlField()).value, method: "
           "(await field(/^(HTTP metodu|HTTP method)$/)).value };");
  EXPECT_EQ(member(reopened, "url"), server_->url("/upload"));
  EXPECT_EQ(member(reopened, "method"), "POST");

  // Neither the files nor the history hold the secret, while running (the history's log holds
  // the latest writes) and after closing. The workspace is saved a moment after the last edit:
  // the scan waits for the file that has the reopened request.
  ASSERT_TRUE(eventually(
      [&] {
        const std::string text = file_text(dir / "workspace.json");
        const std::size_t once = text.find("/upload");
        return once != std::string::npos && text.find("/upload", once + 1) != std::string::npos;
      },
      milliseconds(5000)));
  const std::vector<std::pair<std::string, bool>> files = {{"workspace.json", true},
                                                           {"workspace.backup.json", false},
                                                           {"history.sqlite", true},
                                                           {"history.sqlite-wal", false}};
  expect_no_secret(dir, files);
  app->command("close", "closing");
  ASSERT_EQ(app->wait_exit(milliseconds(10000)), 0);
  expect_no_secret(dir, {{"workspace.json", true},
                         {"workspace.backup.json", true},
                         {"history.sqlite", true},
                         {"history.sqlite-wal", false}});

  // A restart over the same data: the history, the workspace and the secret are all there, and
  // the first request sends the secret and the bound value again.
  auto again = Desktop::start(display_->name(), [&](const std::filesystem::path& home) {
    std::filesystem::copy(dir, data_dir(home), std::filesystem::copy_options::recursive);
  });
  const json::Value history = page(*again,
                                   "await press(/^(Geçmiş|History)$/);"
                                   "await until(() => "
                                   "document.querySelectorAll('.history-item').length >= 3, "
                                   "'three entries');"
                                   "return document.querySelectorAll('.history-item').length;");
  EXPECT_TRUE(history.is_number()) << json::write_compact(history);
  page(*again,
       "await press(/^(İsteklere dön|Back to requests)$/);"
       "const item = await until(() => [...document.querySelectorAll('.request-item')]"
       "  .find((row) => row.querySelector('.tree-name').textContent === 'Token check'), "
       "'the saved request');"
       "item.click();"
       "await until(() => document.querySelector('.url-row input') &&"
       "  document.querySelector('.url-row input').value.endsWith('/echo'), 'its address');"
       "await send();");
  const auto third = nth_request_to(*server_, "/echo", 3);
  ASSERT_TRUE(third.has_value());
  expect_secret_sent(*third);
  EXPECT_EQ(first_header(*third, "x-session"), kBound);
}

}  // namespace
