// The workspace backup through the window: the Settings page's backup card writes the workspace
// through the native save dialog (answered by the probe), and a second application on a fresh
// data folder restores that file through the card's file chooser, reloads onto it and saves it
// as its own workspace, ids kept.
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

// Two collections with three requests between them, and preferences away from their defaults.
constexpr std::string_view kSeed = R"({
  "version": 1,
  "activeId": "bk-r1",
  "collections": [
    {"id": "bk-c1", "name": "Archive", "variables": [
       {"id": "bk-v1", "key": "host", "value": "archive.test", "enabled": true}],
     "requests": [
       {"id": "bk-r1", "name": "Old orders", "method": "GET", "url": "https://{{host}}/orders",
        "headers": [], "query": [], "body": "", "bodyType": "none", "folder": "", "timeout": 30},
       {"id": "bk-r2", "name": "Old users", "method": "POST", "url": "https://archive.test/users",
        "headers": [{"id": "bk-h1", "key": "X-Trace", "value": "on", "enabled": true}],
        "query": [], "body": "{}", "bodyType": "json", "folder": "people", "timeout": 45}]},
    {"id": "bk-c2", "name": "Legacy", "variables": [],
     "requests": [
       {"id": "bk-r3", "name": "Ping", "method": "GET", "url": "https://legacy.test/ping",
        "headers": [], "query": [], "body": "", "bodyType": "none", "folder": "", "timeout": 30}]}
  ],
  "tabs": ["bk-r1"],
  "preferences": {"language": "en", "theme": "dark", "sidebarWidth": 300}
})";

json::Value parsed(std::string_view text) {
  auto value = json::parse(text);
  return value ? std::move(*value) : json::Value(nullptr);
}

const json::Value* member(const json::Value& object, std::string_view key) {
  return object.is_object() ? object.as_object().find(key) : nullptr;
}

// Page helpers: waiting for an element, and the buttons that can be pressed by their text in
// either language (the card disables its buttons while an operation runs).
constexpr std::string_view kHelpers =
    "const until = async (find) => {"
    "  for (let i = 0; i < 400; i++) {"
    "    const found = find();"
    "    if (found) return found;"
    "    await new Promise((done) => setTimeout(done, 25));"
    "  }"
    "  throw new Error('not found: ' + find);"
    "};"
    "const button = (pattern, root) => [...(root || document).querySelectorAll('button')]"
    "  .find((b) => !b.disabled &&"
    "    pattern.test((b.getAttribute('aria-label') || b.textContent).trim()));"
    "const openBackupCard = async () => {"
    "  (await until(() => button(/^(Settings|Ayarlar)$/))).click();"
    "  (await until(() => button(/^(Data and privacy|Veriler ve gizlilik)$/))).click();"
    "  return await until(() => document.querySelector('.backup-card'));"
    "};";

// Backs up through the card; the status line once the file was written.
std::string back_up(Desktop& app) {
  const json::Value status =
      app.js(std::string(kHelpers) +
                 "const card = await openBackupCard();"
                 "(await until(() => button(/^(Back up|Yedek al)$/))).click();"
                 "return (await until(() => card.querySelector('.backup-status'))).textContent;",
             milliseconds(20000));
  return status.is_string() ? status.as_string() : json::write_compact(status);
}

// Chooses `text` as the backup file and confirms; the confirmation's counts line. The click on
// the confirm button comes after the answer, since the page reloads. The confirmation can show
// for a moment before the check that opened it has finished, its buttons still disabled, so the
// click waits for the button to be enabled, as a hand would.
std::string restore(Desktop& app, const std::string& text) {
  const json::Value counts =
      app.js(std::string(kHelpers) +
                 "const card = await openBackupCard();"
                 "const input = card.querySelector('input[type=file]');"
                 "const files = new DataTransfer();"
                 "files.items.add(new File([" +
                 js_string(text) +
                 "], 'backup.json', { type: 'application/json' }));"
                 "input.files = files.files;"
                 "input.dispatchEvent(new Event('change', { bubbles: true }));"
                 "const dialog = await until(() => card.querySelector('[role=alertdialog]'));"
                 "const confirm = await until(() => button(/^(Restore backup|Yedeği geri yükle)$/, "
                 "dialog));"
                 "setTimeout(() => confirm.click(), 0);"
                 "return dialog.querySelector('p').textContent;",
             milliseconds(20000));
  return counts.is_string() ? counts.as_string() : json::write_compact(counts);
}

class BackupSmokeTest : public ::testing::Test {
 protected:
  void SetUp() override { display_ = VirtualDisplay::start(); }

  std::unique_ptr<VirtualDisplay> display_;
};

TEST_F(BackupSmokeTest, ABackupSavedThroughTheDialogRestoresIntoAFreshDataFolder) {
  auto first = Desktop::start(display_->name(), [](const std::filesystem::path& home) {
    std::filesystem::create_directories(data_dir(home));
    std::FILE* file = std::fopen((data_dir(home) / "workspace.json").c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fwrite(kSeed.data(), 1, kSeed.size(), file);
    std::fclose(file);
  });
  const std::filesystem::path saved = first->home() / "chosen-backup.json";
  first->command("save-file " + saved.string(), "save-file");
  EXPECT_EQ(back_up(*first), "Backup file saved.");
  const std::string text = file_text(saved);
  const json::Value backup = parsed(text);
  ASSERT_TRUE(backup.is_object()) << text;
  EXPECT_EQ(*member(backup, "format"), json::Value(std::string("tolvane-workspace-backup")));
  const json::Value& workspace = *member(backup, "workspace");
  const json::Value* ids = member(workspace, "collections");
  ASSERT_TRUE(ids != nullptr && ids->is_array() && ids->as_array().size() == 2) << text;
  EXPECT_EQ(*member(ids->as_array()[1], "id"), json::Value(std::string("bk-c2")));
  // The backup holds the workspace as the first application keeps it.
  const std::filesystem::path first_file = data_dir(first->home()) / "workspace.json";
  EXPECT_TRUE(
      eventually([&] { return parsed(file_text(first_file)) == workspace; }, milliseconds(5000)))
      << file_text(first_file);

  auto second = Desktop::start(display_->name());
  const std::filesystem::path workspace_file = data_dir(second->home()) / "workspace.json";
  const std::string counts = restore(*second, text);
  EXPECT_TRUE(counts == "2 collections, 3 requests, 0 flows" ||
              counts == "2 koleksiyon, 3 istek, 0 akış")
      << counts;
  second->wait_loaded();
  const json::Value shown = second->js(
      "for (let i = 0; i < 400; i++) {"
      "  const found = document.querySelector('[data-request-id=\"bk-r3\"]');"
      "  if (found) return found.textContent;"
      "  await new Promise((done) => setTimeout(done, 25));"
      "}"
      "return null;");
  ASSERT_TRUE(shown.is_string()) << json::write_compact(shown);
  EXPECT_NE(shown.as_string().find("Ping"), std::string::npos) << shown.as_string();
  EXPECT_TRUE(eventually([&] { return parsed(file_text(workspace_file)) == workspace; },
                         milliseconds(5000)))
      << file_text(workspace_file);
}

}  // namespace
