// A collection imported through the window's import dialog, against a private keyring (run through
// tests/vault/with_secret_service.sh keyring): its bearer token and its secret header land in the
// keyring, and neither the workspace file nor its backup holds them.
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

// Opens the dialog from the top bar, pastes the text, previews it and imports; true once the
// dialog has closed after the import.
bool import_through_dialog(Desktop& app, const std::string& text) {
  const json::Value done =
      app.js(std::string(smoke::kPageUntil) +
                 "const button = (pattern) => [...document.querySelectorAll('button')].find((b) =>"
                 "  pattern.test(b.textContent));"
                 "(await until(() => button(/^\\s*(Import|İçe aktar)\\s*$/))).click();"
                 "const area = await until(() => document.querySelector('[role=dialog] textarea'));"
                 "Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, "
                 "'value').set.call(area, " +
                 js_string(text) +
                 ");"
                 "area.dispatchEvent(new Event('input', { bubbles: true }));"
                 "(await until(() => button(/^(Inspect content|İçeriği incele)$/))).click();"
                 "(await until(() => button(/^1 (request to import|isteği aktar)$/))).click();"
                 "return !!(await until(() => !document.querySelector('[role=dialog]')));",
             milliseconds(20000));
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
  ASSERT_TRUE(import_through_dialog(*app, postman_collection()));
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

}  // namespace
