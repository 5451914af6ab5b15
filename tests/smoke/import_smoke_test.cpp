// Collections imported through the window's import dialog, against a private keyring (run through
// tests/vault/with_secret_service.sh keyring): a Postman collection's bearer token and secret
// header land in the keyring, and neither the workspace file nor its backup holds them; YAML
// descriptions, pasted and dropped as a file too long to show, are read by the import's worker in
// this engine, under the application's own scheme and content security policy.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "desktop_session.h"
#include "json/reader.h"
#include "json/writer.h"

namespace {

using smoke::data_dir;
using smoke::Desktop;
using smoke::eventually;
using smoke::file_text;
using smoke::js_string;
using smoke::milliseconds;
using smoke::VirtualDisplay;

constexpr std::string_view kToken = "tolvane-bearer-s3cret";
constexpr std::string_view kKey = "tolvane-header-s3cret";

// A Postman 2.1 collection as another tool writes it: one request with bearer authentication and
// an API key header.
std::string postman_collection() {
  return R"({"info":{"name":"Shop","schema":"https://schema.getpostman.com/json/collection/v2.1.0/collection.json"},)"
         R"("item":[{"name":"Orders","request":{"method":"GET","url":"https://shop.example/orders",)"
         R"("auth":{"type":"bearer","bearer":[{"key":"token","value":")" +
         std::string(kToken) +
         R"(","type":"string"}]},)"
         R"("header":[{"key":"X-Api-Key","value":")" +
         std::string(kKey) + R"("}]}}]})";
}

// An OpenAPI description in YAML as tools write it: one GET operation per path, each with a
// folded description of `padding` characters.
std::string yaml_description(int operations, std::size_t padding) {
  std::string text =
      "openapi: 3.0.3\ninfo:\n  title: Yaml Shop\n  version: '1.0'\n"
      "servers:\n  - url: https://shop.example\npaths:\n";
  for (int i = 0; i < operations; ++i) {
    const std::string n = std::to_string(i);
    text += "  /items/" + n + ":\n    get:\n      summary: Item " + n +
            "\n      description: >-\n        " + std::string(padding, 'd') +
            "\n      responses:\n        '200':\n          description: OK\n";
  }
  return text;
}

// Page script that defines `button(pattern)`, the first enabled button whose text matches,
// besides `until`: a button found while the dialog is still busy would take no click.
constexpr std::string_view kPageButton =
    "const button = (pattern) => [...document.querySelectorAll('button')].find((b) =>"
    "  !b.disabled && pattern.test(b.textContent));";

// Page script that pastes `text` into the dialog's text box and inspects it.
std::string paste_into_dialog(const std::string& text) {
  return "const area = await until(() => document.querySelector('[role=dialog] textarea'));"
         "Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, "
         "'value').set.call(area, " +
         js_string(text) +
         ");"
         "area.dispatchEvent(new Event('input', { bubbles: true }));"
         "(await until(() => button(/^(Inspect content|İçeriği incele)$/))).click();";
}

// Page script that drops a file named `name` holding `text` on the dialog's drop zone.
std::string drop_into_dialog(const std::string& name, const std::string& text) {
  return "const zone = await until(() => document.querySelector('[role=dialog] .import-drop'));"
         "const data = new DataTransfer();"
         "data.items.add(new File([" +
         js_string(text) + "], " + js_string(name) +
         "));"
         "zone.dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true,"
         "  cancelable: true }));";
}

// Opens the dialog from the top bar, runs `fill`, which puts a source of `requests` requests into
// it, waits for the preview's import button and presses it; true once the dialog has closed after
// the import. `check`, a page script expression, must hold while the preview is shown.
bool import_through_dialog(Desktop& app, const std::string& fill, int requests,
                           std::string_view check = "true") {
  const std::string count = std::to_string(requests);
  const json::Value done =
      app.js(std::string(smoke::kPageUntil) + std::string(kPageButton) +
                 "(await until(() => button(/^\\s*(Import|İçe aktar)\\s*$/))).click();" + fill +
                 "const confirm = await until(() => button(/^" + count + " (" +
                 (requests == 1 ? "request" : "requests") +
                 " to import|isteği aktar)$/));"
                 "if (!confirm || !(" +
                 std::string(check) +
                 ")) return false;"
                 "confirm.click();"
                 "return !!(await until(() => !document.querySelector('[role=dialog]')));",
             milliseconds(30000));
  return done.is_bool() && done.as_bool();
}

// The imported collection of the workspace file (the second one), or null while there is none.
json::Value imported_collection(const std::filesystem::path& home) {
  auto document = json::parse(file_text(data_dir(home) / "workspace.json"));
  if (!document || !document->is_object()) return json::Value(nullptr);
  const json::Value* collections = document->as_object().find("collections");
  if (collections == nullptr || !collections->is_array() || collections->as_array().size() < 2) {
    return json::Value(nullptr);
  }
  return collections->as_array()[1];
}

std::string member(const json::Value& object, std::string_view key) {
  const json::Value* value = object.is_object() ? object.as_object().find(key) : nullptr;
  return value != nullptr && value->is_string() ? value->as_string() : "";
}

class ImportSmokeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(smoke::private_keyring_running())
        << "run through tests/vault/with_secret_service.sh keyring";
    display_ = VirtualDisplay::start();
  }

  std::unique_ptr<VirtualDisplay> display_;
};

TEST_F(ImportSmokeTest, AnImportedCollectionKeepsItsSecretsInTheKeyringOnly) {
  auto app = Desktop::start(display_->name());
  ASSERT_TRUE(import_through_dialog(*app, paste_into_dialog(postman_collection()), 1));
  json::Value collection(nullptr);
  ASSERT_TRUE(eventually([&] { return !(collection = imported_collection(app->home())).is_null(); },
                         milliseconds(5000)));

  const json::Value& request = collection.as_object().find("requests")->as_array().at(0);
  const std::string credential = member(*request.as_object().find("auth"), "credentialRef");
  ASSERT_TRUE(credential.starts_with("zintu.auth.")) << json::write_compact(request);
  const json::Value& variable = collection.as_object().find("variables")->as_array().at(0);
  const std::string reference = member(variable, "secretRef");
  ASSERT_TRUE(reference.starts_with("zintu.var.")) << json::write_compact(collection);
  const json::Value& header = request.as_object().find("headers")->as_array().at(0);
  EXPECT_EQ(member(header, "value"), "{{" + member(variable, "key") + "}}");

  const auto stored = [&](const std::string& name) {
    return app->js("return await window.__TOLVANE_SHELL__.invoke('get_secret', { reference: " +
                   js_string(name) + " });");
  };
  const json::Value auth = stored(credential);
  ASSERT_TRUE(auth.is_string()) << json::write_compact(auth);
  EXPECT_EQ(auth.as_string(), R"({"token":")" + std::string(kToken) + R"("})");
  const json::Value key = stored(reference);
  ASSERT_TRUE(key.is_string()) << json::write_compact(key);
  EXPECT_EQ(key.as_string(), kKey);

  app->command("close", "closing");
  ASSERT_EQ(app->wait_exit(milliseconds(10000)), 0);
  const auto dir = data_dir(app->home());
  for (const char* name : {"workspace.json", "workspace.backup.json"}) {
    const std::string text = file_text(dir / name);
    EXPECT_EQ(text.find(kToken), std::string::npos) << name;
    EXPECT_EQ(text.find(kKey), std::string::npos) << name;
  }
}

// The number of requests of the imported collection and its name, once it is in the workspace file.
std::pair<std::size_t, std::string> imported_requests(const Desktop& app) {
  json::Value collection(nullptr);
  const bool stored =
      eventually([&] { return !(collection = imported_collection(app.home())).is_null(); },
                 milliseconds(5000));
  if (!stored) return {0, ""};
  return {collection.as_object().find("requests")->as_array().size(), member(collection, "name")};
}

TEST_F(ImportSmokeTest, PastedYamlIsReadByTheImportWorker) {
  auto app = Desktop::start(display_->name());
  ASSERT_TRUE(import_through_dialog(*app, paste_into_dialog(yaml_description(3, 20)), 3));
  EXPECT_EQ(imported_requests(*app), std::make_pair(std::size_t{3}, std::string("Yaml Shop")));
}

TEST_F(ImportSmokeTest, ADroppedYamlFileTooLongToShowIsReadFromTheFileByTheImportWorker) {
  auto app = Desktop::start(display_->name());
  const std::string yaml = yaml_description(400, 800);
  ASSERT_GT(yaml.size(), 300000U);
  // The preview comes with the file held in place of a text box.
  constexpr std::string_view kFileHeld =
      "!document.querySelector('[role=dialog] textarea') &&"
      " !!document.querySelector('[role=dialog] .import-long-text')";
  ASSERT_TRUE(import_through_dialog(*app, drop_into_dialog("shop.yaml", yaml), 400, kFileHeld));
  EXPECT_EQ(imported_requests(*app), std::make_pair(std::size_t{400}, std::string("Yaml Shop")));
}

}  // namespace
