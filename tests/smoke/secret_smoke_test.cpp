// A variable moved to the credential store through the window, against a private keyring (run
// through tests/vault/with_secret_service.sh keyring): the value lands in the keyring, the
// workspace file and its backup keep only the reference, and after a restart the reference
// resolves to the value again. The move reaches the file without waiting for a pause in typing.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "desktop_session.h"
#include "json/reader.h"
#include "json/writer.h"
#include "variable_dialog.h"

namespace {

using smoke::data_dir;
using smoke::Desktop;
using smoke::eventually;
using smoke::file_text;
using smoke::js_string;
using smoke::milliseconds;
using smoke::VirtualDisplay;

// Quotes, a slash, an ampersand and non-ASCII letters: each encoding writes it differently.
constexpr std::string_view kValue = "tolvane-s3cret \"değer\" /&?ı";

std::string percent_encoded(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const unsigned char c : text) {
    if (std::isalnum(c) != 0 || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// The forms in which the value could stand in a file: as typed, percent-encoded, inside a JSON
// string (with non-ASCII letters as they are or as \u escapes), and its distinctive ASCII start,
// which every one of them contains.
std::vector<std::string> value_forms() {
  std::string quoted;
  json::append_quoted(quoted, kValue);
  const std::string escaped = quoted.substr(1, quoted.size() - 2);
  return {std::string(kValue), percent_encoded(kValue), escaped,
          R"(tolvane-s3cret \"de\u011fer\" /&?\u0131)", "tolvane-s3cret"};
}

// The reference of the row named api_secret in the workspace file's collection defaults; empty
// while there is none.
std::string saved_reference(const std::filesystem::path& home) {
  auto document = json::parse(file_text(data_dir(home) / "workspace.json"));
  if (!document || !document->is_object()) return "";
  const json::Value* collections = document->as_object().find("collections");
  if (collections == nullptr || !collections->is_array() || collections->as_array().empty()) {
    return "";
  }
  const json::Value* rows = collections->as_array()[0].as_object().find("variables");
  if (rows == nullptr || !rows->is_array()) return "";
  for (const json::Value& row : rows->as_array()) {
    const json::Value* key = row.as_object().find("key");
    const json::Value* reference = row.as_object().find("secretRef");
    if (key != nullptr && key->is_string() && key->as_string() == "api_secret" &&
        reference != nullptr && reference->is_string()) {
      return reference->as_string();
    }
  }
  return "";
}

// Page helpers: a field set as typing sets it, and waiting for an element.
const std::string kPageHelpers =
    "const type = (field, text) => {"
    "  Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(field, text);"
    "  field.dispatchEvent(new Event('input', { bubbles: true }));"
    "};" +
    std::string(smoke::kPageUntil);

// Holds back every timer the page sets for an autosave (its pause and its bound), so that no save
// can come from a timer; answers how many were held so far.
constexpr std::string_view kHoldAutosaveTimers =
    "if (!window.__heldAutosaves) {"
    "  window.__heldAutosaves = [];"
    "  const setTimer = window.setTimeout.bind(window);"
    "  window.setTimeout = (callback, ms, ...rest) => {"
    "    if (ms !== 450 && ms !== 2000) return setTimer(callback, ms, ...rest);"
    "    window.__heldAutosaves.push(ms);"
    "    return -window.__heldAutosaves.length;"
    "  };"
    "}"
    "return window.__heldAutosaves.length;";

// Whether the workspace file holds none of the value's forms, and the row's reference.
bool only_reference_saved(const std::filesystem::path& home) {
  const std::string text = file_text(data_dir(home) / "workspace.json");
  for (const std::string& form : value_forms()) {
    if (text.find(form) != std::string::npos) return false;
  }
  return !saved_reference(home).empty();
}

class SecretSmokeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(smoke::private_keyring_running())
        << "run through tests/vault/with_secret_service.sh keyring";
    display_ = VirtualDisplay::start();
  }

  // The application with the variable typed in plain and saved, as happens when the user pauses
  // before locking; null when that fails.
  std::unique_ptr<Desktop> start_with_plain_variable() {
    auto app = Desktop::start(display_->name());
    const auto file = data_dir(app->home()) / "workspace.json";
    const bool saved =
        smoke::add_plain_variable(*app, "api_secret", kValue) &&
        eventually([&] { return file_text(file).find("tolvane-s3cret") != std::string::npos; },
                   milliseconds(5000));
    return saved ? std::move(app) : nullptr;
  }

  std::unique_ptr<VirtualDisplay> display_;
};

TEST_F(SecretSmokeTest, ASecretVariableKeepsOnlyItsReferenceInTheFilesAndResolvesAfterARestart) {
  auto app = start_with_plain_variable();
  ASSERT_NE(app, nullptr);
  const auto dir = data_dir(app->home());
  ASSERT_TRUE(smoke::press_lock(*app).held);
  std::string reference;
  ASSERT_TRUE(eventually([&] { return !(reference = saved_reference(app->home())).empty(); },
                         milliseconds(5000)));
  EXPECT_TRUE(reference.starts_with("zintu.var.")) << reference;
  app->command("close", "closing");
  ASSERT_EQ(app->wait_exit(milliseconds(10000)), 0);

  for (const char* name : {"workspace.json", "workspace.backup.json"}) {
    ASSERT_TRUE(std::filesystem::exists(dir / name)) << name;
    const std::string text = file_text(dir / name);
    for (const std::string& form : value_forms()) {
      EXPECT_EQ(text.find(form), std::string::npos) << name << " holds " << form;
    }
  }

  auto again = Desktop::start(display_->name(), [&](const std::filesystem::path& home) {
    std::filesystem::copy(dir, data_dir(home), std::filesystem::copy_options::recursive);
  });
  EXPECT_EQ(saved_reference(again->home()), reference);
  const json::Value resolved =
      again->js("return await window.__TOLVANE_SHELL__.invoke('get_secret', { reference: " +
                js_string(reference) + " });");
  ASSERT_TRUE(resolved.is_string()) << json::write_compact(resolved);
  EXPECT_EQ(resolved.as_string(), kValue);
}

TEST_F(SecretSmokeTest, AMoveToTheKeyringReachesTheFileWithoutAnyAutosaveTimer) {
  auto app = start_with_plain_variable();
  ASSERT_NE(app, nullptr);

  // From here on no pause and no bound can save anything; an edit shows that they are held.
  EXPECT_EQ(app->js(std::string(kHoldAutosaveTimers)).as_number().text, "0");
  app->js(kPageHelpers +
          "const name = document.querySelector('.variable-row').querySelectorAll('input')[1];"
          "type(name, 'api_secre'); type(name, 'api_secret');"
          "return true;");
  const json::Value held = app->js(std::string(kHoldAutosaveTimers));
  ASSERT_TRUE(held.is_number());
  EXPECT_NE(held.as_number().text, "0") << "the edit asked for an autosave";

  ASSERT_TRUE(smoke::press_lock(*app).held);
  EXPECT_TRUE(eventually([&] { return only_reference_saved(app->home()); }, milliseconds(10000)))
      << file_text(data_dir(app->home()) / "workspace.json");
}

}  // namespace
