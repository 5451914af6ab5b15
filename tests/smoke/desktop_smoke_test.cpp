// The desktop application end to end: the probe build of tolvane-api on a private X server with
// the real embedded interface, driven from the page and from the window.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>

#include "app/config_values.h"
#include "desktop_session.h"
#include "json/reader.h"
#include "json/writer.h"
#include "shell/shell.h"
#include "support/loopback_server.h"

namespace json {
// Failures show the JSON text, not bytes.
void PrintTo(const Value& value, std::ostream* os) {
  *os << write_compact(value);
}
}  // namespace json

namespace {

using smoke::click;
using smoke::Desktop;
using smoke::file_text;
using smoke::js_string;
using smoke::middle_of;
using smoke::milliseconds;
using smoke::VirtualDisplay;

json::Value parsed(std::string_view text) {
  auto value = json::parse(text);
  if (!value) throw std::runtime_error("bad JSON in test: " + std::string(text));
  return std::move(*value);
}

// A page script calling a command through the bridge: {"ok": reply} or {"error": message}.
std::string invoke_script(std::string_view name, std::string_view args_json) {
  return "try { return { ok: await window.__TOLVANE_SHELL__.invoke(" + js_string(name) + ", " +
         std::string(args_json) + ") }; } catch (error) { return { error: String(error) }; }";
}

// The next report of the page other than its first-paint time, which only the benchmark reads.
std::optional<json::Value> next_report(Desktop& app, milliseconds timeout) {
  while (auto report = app.next_report(timeout)) {
    if (report->as_object().find("paint") == nullptr) return report;
  }
  return std::nullopt;
}

class DesktopSmokeTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    try {
      display_ = VirtualDisplay::start();
    } catch (const std::exception& error) {
      display_error_ = error.what();
    }
  }
  static void TearDownTestSuite() { display_.reset(); }

  void SetUp() override {
    ASSERT_NE(display_, nullptr) << display_error_;
    app_ = Desktop::start(display_->name());
  }

  static std::unique_ptr<VirtualDisplay> display_;
  static std::string display_error_;
  std::unique_ptr<Desktop> app_;
};

std::unique_ptr<VirtualDisplay> DesktopSmokeTest::display_;
std::string DesktopSmokeTest::display_error_;

TEST_F(DesktopSmokeTest, ServesTheInterfaceUnderItsContentSecurityPolicy) {
  const json::Value csp_file = parsed(file_text(TOLVANE_CSP_FILE));
  const std::string csp = csp_file.as_object().find("contentSecurityPolicy")->as_string();

  const json::Value page = app_->js(
      "return { title: document.title, href: location.href,"
      "  desktop: window.__TOLVANE_SHELL__.desktop === true,"
      "  policiesInDocument: document.querySelectorAll('meta[http-equiv]').length };");
  EXPECT_EQ(page, parsed(R"({"title": "Tolvane — API Workspace", "href": "tolvane://localhost/",
                             "desktop": true, "policiesInDocument": 0})"));

  // The document names no policy of its own, so the one enforced is the response header's.
  // connect-src 'none': a request to a local server never leaves the page.
  auto server = loopback::Server::start(
      [](const loopback::Request&) { return loopback::Reply::make(200, "OK", {}, "reached"); });
  const json::Value fetched = app_->js(
      "const violations = [];"
      "document.addEventListener('securitypolicyviolation', (event) => violations.push({"
      "  directive: event.effectiveDirective, policy: event.originalPolicy,"
      "  disposition: event.disposition }));"
      "let outcome = 'blocked';"
      "try { await fetch(" +
      js_string(server->url("/")) +
      "); outcome = 'fetched'; } catch (error) {}"
      "await new Promise((done) => setTimeout(done, 100));"
      "return { outcome, violations };");
  json::Object violation;
  violation.set("directive", "connect-src");
  violation.set("policy", csp);
  violation.set("disposition", "enforce");
  json::Object expected;
  expected.set("outcome", "blocked");
  expected.set("violations", json::Array{json::Value(std::move(violation))});
  EXPECT_EQ(fetched, json::Value(std::move(expected)));
  EXPECT_EQ(server->connections(), 0u);

  const std::filesystem::path out = TOLVANE_SMOKE_OUT;
  std::filesystem::create_directories(out);
  const std::filesystem::path shot = out / "main-window.png";
  std::filesystem::remove(shot);
  EXPECT_EQ(app_->command("screenshot " + shot.string(), "screenshot"), shot.string());
  const std::string png = file_text(shot);
  ASSERT_GT(png.size(), 24u);
  EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  const auto be32 = [&](std::size_t at) {
    return (static_cast<unsigned char>(png[at]) << 24) |
           (static_cast<unsigned char>(png[at + 1]) << 16) |
           (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
  };
  EXPECT_EQ(be32(16), 1360) << "window width";
  EXPECT_EQ(be32(20), 900) << "window height";
  std::cout << "main window screenshot: " << shot.string() << std::endl;
}

TEST_F(DesktopSmokeTest, ShowsTheBrandImagesInThePageAndAsTheWindowIcon) {
  // The page addresses the images at /brand/ whatever its own path.
  EXPECT_EQ(app_->js("const image = new Image();"
                     "image.src = '/brand/tolvane-app-icon.svg';"
                     "await image.decode();"
                     "return image.naturalWidth > 0;"),
            json::Value(true));
  // The window's icons are the page icons of the embedded interface.
  const json::Value icons = parsed(app_->command("icons", "icons"));
  for (const char* size : {"[32, 32]", "[180, 180]"}) {
    EXPECT_TRUE(std::ranges::find(icons.as_array(), parsed(size)) != icons.as_array().end())
        << size << " missing from " << json::write_compact(icons);
  }
}

TEST_F(DesktopSmokeTest, TheWebEngineKeepsItsFilesInOwnerOnlyFolders) {
  // The interface has loaded; no command has asked for the data folder yet.
  const std::string identifier(app::generated::kIdentifier);
  const std::filesystem::path data = app_->home() / ".local/share" / identifier;
  const std::filesystem::path cache = app_->home() / ".cache" / identifier;
  for (const std::filesystem::path& dir : {data, cache}) {
    SCOPED_TRACE(dir.string());
    std::vector<std::string> entries;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      entries.push_back(entry.path().filename());
    }
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, std::vector<std::string>{"webkit"}) << "the engine's files go in webkit/";
    std::vector<std::filesystem::path> folders{dir};
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
      if (entry.is_directory()) folders.push_back(entry.path());
    }
    for (const std::filesystem::path& folder : folders) {
      struct stat info {};
      ASSERT_EQ(::stat(folder.c_str(), &info), 0) << folder;
      char mode[8];
      std::snprintf(mode, sizeof mode, "%04o", info.st_mode & 07777);
      EXPECT_STREQ(mode, "0700") << folder;
    }
  }
}

TEST_F(DesktopSmokeTest, TheWindowNeverLeavesTheInterface) {
  auto server = loopback::Server::start(
      [](const loopback::Request&) { return loopback::Reply::make(200, "OK", {}, "elsewhere"); });
  // A file dropped outside the page's drop zones becomes such a navigation; so do links.
  EXPECT_EQ(app_->js("window.smokeMarker = 'still here';"
                     "location.href = 'file:///etc/hostname';"
                     "return true;"),
            json::Value(true));
  EXPECT_EQ(app_->js("const link = document.createElement('a');"
                     "link.href = " +
                     js_string(server->url("/")) +
                     "; document.body.append(link); link.click();"
                     "window.open(" +
                     js_string(server->url("/popup")) +
                     ");"
                     "await new Promise((done) => setTimeout(done, 500));"
                     "return [location.href, window.smokeMarker];"),
            parsed(R"(["tolvane://localhost/", "still here"])"));
  // The engine may open a connection ahead of a navigation; no request is ever sent on it.
  EXPECT_TRUE(server->requests().empty());
}

TEST_F(DesktopSmokeTest, RefusesCommandsOutsideTheTable) {
  // The name decides first, whatever the arguments are.
  for (const std::string name :
       {"no_such_command", "Quit_app", "quit_app ", "plugin:shell|execute"}) {
    for (const std::string args : {"{}", "5", "null", "[1]"}) {
      SCOPED_TRACE(name + " " + args);
      const std::string expected = name.starts_with("plugin:") ? shell::not_allowed_message(name)
                                                               : shell::not_found_message(name);
      json::Object error;
      error.set("error", expected);
      EXPECT_EQ(app_->js(invoke_script(name, args)), json::Value(std::move(error)));
    }
  }
  // A command of the table refuses arguments that are not an object.
  EXPECT_EQ(app_->js(invoke_script("quit_app", "5")),
            parsed(R"({"error": "invalid args for command quit_app: expected a JSON object"})"));
  EXPECT_EQ(app_->wait_exit(milliseconds(0)), std::nullopt) << "a refused call ended the app";
}

TEST_F(DesktopSmokeTest, SetAppLanguageRelabelsTheMenuBar) {
  // The menu's Help submenu has no items: it is not shown, in either language.
  const json::Value turkish = parsed(R"([
    {"label": "Tolvane", "items": ["Tolvane Hakkında", "-", "Ayarlar…", "-", "Tolvane’i Gizle",
                                   "-", "Tolvane’den Çık"]},
    {"label": "Dosya", "items": ["Pencereyi Kapat"]},
    {"label": "Düzenle", "items": ["Geri Al", "Yinele", "-", "Kes", "Kopyala", "Yapıştır",
                                   "Tümünü Seç"]},
    {"label": "Görünüm", "items": ["Tam Ekran"]},
    {"label": "Pencere", "items": ["Simge Durumuna Küçült", "Büyüt", "-", "Pencereyi Kapat"]}])");
  const json::Value english = parsed(R"([
    {"label": "Tolvane", "items": ["About Tolvane", "-", "Settings…", "-", "Hide Tolvane", "-",
                                   "Quit Tolvane"]},
    {"label": "File", "items": ["Close Window"]},
    {"label": "Edit", "items": ["Undo", "Redo", "-", "Cut", "Copy", "Paste", "Select All"]},
    {"label": "View", "items": ["Enter Full Screen"]},
    {"label": "Window", "items": ["Minimize", "Zoom", "-", "Close Window"]}])");
  const json::Value done = parsed(R"({"ok": null})");

  // The interface tells the native side its own language once its first render has settled;
  // until then the menu mixes the toolkit's English with "Ayarlar…". Wait for that call, or it
  // could overtake this test's own.
  ASSERT_TRUE(smoke::eventually(
      [&] {
        const json::Value menu = parsed(app_->command("menu", "menu"));
        return menu == turkish || menu == english;
      },
      milliseconds(10000)));
  EXPECT_EQ(app_->js(invoke_script("set_app_language", R"({"language": "tr"})")), done);
  EXPECT_EQ(parsed(app_->command("menu", "menu")), turkish);
  EXPECT_EQ(app_->js(invoke_script("set_app_language", R"({"language": "en"})")), done);
  EXPECT_EQ(parsed(app_->command("menu", "menu")), english);

  EXPECT_EQ(app_->js(invoke_script("set_app_language", R"({"language": "de"})")),
            parsed(R"({"error": "Unsupported language"})"));
  EXPECT_EQ(parsed(app_->command("menu", "menu")), english);
}

// The language chosen on the Settings page reaches the native menu bar: the window's own path,
// from the menu's Settings item to the page's language select.
TEST_F(DesktopSmokeTest, ChoosingALanguageInSettingsRelabelsTheMenuBar) {
  const auto first_menu = [&] {
    const json::Value menu = parsed(app_->command("menu", "menu"));
    return menu.as_array().at(0).as_object().find("items")->as_array().at(2).as_string();
  };
  const auto choose = [&](std::string_view language) {
    return app_->js(
        std::string(smoke::kPageUntil) +
            "(await until(() => document.querySelector('.rail-bottom button'))).click();"
            "const select = await until(() => document.querySelector('.settings-page select'));"
            "if (!select) return false;"
            "Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, "
            "'value').set.call(select, '" +
            std::string(language) +
            "');"
            "select.dispatchEvent(new Event('change', { bubbles: true }));"
            "return true;",
        milliseconds(15000));
  };
  ASSERT_EQ(choose("tr"), json::Value(true));
  EXPECT_TRUE(smoke::eventually([&] { return first_menu() == "Ayarlar…"; }, milliseconds(5000)));
  ASSERT_EQ(choose("en"), json::Value(true));
  EXPECT_TRUE(smoke::eventually([&] { return first_menu() == "Settings…"; }, milliseconds(5000)));
}

// The number of open request tabs, once the frame shows them.
int open_tabs(Desktop& app) {
  const json::Value count =
      app.js(std::string(smoke::kPageUntil) +
             "const strip = await until(() => document.querySelector('.request-document-tabs'));"
             "return strip ? strip.querySelectorAll('[role=tab]').length : -1;");
  return count.is_number() ? std::stoi(count.as_number().text) : -1;
}

// Ctrl+W is the page's: on the requests page it closes the active tab, elsewhere nothing; the
// window closes (through the interface's close protocol) with Ctrl+Shift+W.
TEST_F(DesktopSmokeTest, CtrlWClosesTheActiveTabAndCtrlShiftWTheWindow) {
  smoke::add_request(*app_);
  ASSERT_TRUE(smoke::eventually([&] { return open_tabs(*app_) == 2; }, milliseconds(5000)));
  app_->command("key <Control>w", "key");
  EXPECT_TRUE(smoke::eventually([&] { return open_tabs(*app_) == 1; }, milliseconds(5000)));

  EXPECT_EQ(app_->js(std::string(smoke::kPageUntil) +
                     "(await until(() => document.querySelector("
                     "'.rail-button[aria-label=\"Geçmiş\"], .rail-button[aria-label=\"History\"]'"
                     "))).click();"
                     "return true;"),
            json::Value(true));
  app_->command("key <Control>w", "key");
  EXPECT_EQ(app_->js("document.querySelector('.rail-button').click(); return true;"),
            json::Value(true));
  EXPECT_EQ(open_tabs(*app_), 1) << "Ctrl+W on the History page closed a tab";
  EXPECT_EQ(app_->wait_exit(milliseconds(0)), std::nullopt) << "Ctrl+W ended the application";
  EXPECT_EQ(next_report(*app_, milliseconds(0)), std::nullopt);

  app_->command("key <Control><Shift>w", "key");
  EXPECT_EQ(app_->wait_exit(milliseconds(15000)), 0);
}

// What another program put on the clipboard reaches a text field through the text menu's Paste,
// clicked as a user would; Ctrl+V goes on working too.
TEST_F(DesktopSmokeTest, TheTextMenuPastesWhatAnotherProgramCopiedAndSoDoesCtrlV) {
  constexpr std::string_view kField = "document.querySelector('#collection-sidebar input')";
  const auto field_value = [&] {
    const json::Value value = app_->js("return " + std::string(kField) + ".value;");
    return value.is_string() ? value.as_string() : "";
  };
  app_->command("clipboard copied elsewhere", "clipboard");
  click(*app_, middle_of(*app_, kField), 3);
  click(*app_,
        middle_of(*app_,
                  "[...document.querySelectorAll('.tree-context-menu [role=menuitem]')]"
                  ".find((item) => /^(Yapıştır|Paste)$/.test(item.textContent.trim()))"),
        1);
  EXPECT_TRUE(
      smoke::eventually([&] { return field_value() == "copied elsewhere"; }, milliseconds(5000)))
      << field_value();
  EXPECT_EQ(app_->js("return document.querySelector('.context-action-error');"), json::Value());

  EXPECT_EQ(app_->js("const field = " + std::string(kField) +
                     ";"
                     "field.focus(); field.select();"
                     "return document.activeElement === field;"),
            json::Value(true));
  app_->command("clipboard pasted with keys", "clipboard");
  app_->command("key <Control>v", "key");
  EXPECT_TRUE(
      smoke::eventually([&] { return field_value() == "pasted with keys"; }, milliseconds(5000)))
      << field_value();
}

TEST_F(DesktopSmokeTest, QuitAppEndsTheProcessWithStatusZero) {
  // Called after this script has answered, and not awaited: the process may end before either
  // reply could arrive.
  EXPECT_EQ(app_->js("setTimeout(() => window.__TOLVANE_SHELL__.invoke('quit_app', {})"
                     "  .catch(() => {}), 100);"
                     "return true;"),
            json::Value(true));
  EXPECT_EQ(app_->wait_exit(milliseconds(15000)), 0);
  // Quitting is not an exit request held back for saving. The process has ended, so the read
  // stops at the end of its output; the deadline only bounds a stuck pipe.
  while (auto report = next_report(*app_, milliseconds(2000))) {
    EXPECT_EQ(report->as_object().find("event"), nullptr) << json::write_compact(*report);
  }
}

// Whatever the application starts (the web engine's processes, a session bus, an accessibility
// bus) ends with it. This process adopts the orphans of its descendants, so a daemon that
// detached itself from the application would show up among its children.
TEST_F(DesktopSmokeTest, NothingTheApplicationStartedOutlivesIt) {
  ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  app_ = Desktop::start(display_->name());  // the fixture's started before orphans were adopted
  EXPECT_EQ(app_->js("setTimeout(() => window.__TOLVANE_SHELL__.invoke('quit_app', {})"
                     "  .catch(() => {}), 100);"
                     "return true;"),
            json::Value(true));
  EXPECT_EQ(app_->wait_exit(milliseconds(15000)), 0);
  app_.reset();
  std::map<pid_t, char> left;
  const bool only_the_display = smoke::eventually(
      [&] {
        while (::waitpid(-1, nullptr, WNOHANG) > 0) {
        }
        left = smoke::child_states(::getpid());
        left.erase(display_->pid());
        return left.empty();
      },
      milliseconds(10000));
  for (const auto& [pid, state] : left) {
    ADD_FAILURE() << "process " << pid << " ("
                  << smoke::file_text("/proc/" + std::to_string(pid) + "/comm")
                  << ") outlived the application, state " << state;
  }
  EXPECT_TRUE(only_the_display);
}

TEST_F(DesktopSmokeTest, CloseRequestGoesToThePageAndTheHeldBackExitAsksItToSave) {
  // The interface takes close requests itself (it saves and quits): a page without it shows the
  // shell's part alone.
  app_->open_page_without_interface();
  // While the page handles close requests, closing the window is the page's business.
  EXPECT_EQ(app_->js("window.smokeStopClose = window.__TOLVANE_SHELL__.onCloseRequested(() =>"
                     "  window.webkit.messageHandlers.tolvaneProbe.postMessage("
                     "    JSON.stringify({ close: true })));"
                     "return true;"),
            json::Value(true));
  app_->command("close", "closing");
  auto report = next_report(*app_, milliseconds(10000));
  ASSERT_TRUE(report.has_value()) << "the close request did not reach the page";
  EXPECT_EQ(*report, parsed(R"({"close": true})"));
  EXPECT_EQ(app_->js("return document.visibilityState;"), json::Value("visible"));
  EXPECT_EQ(next_report(*app_, milliseconds(300)), std::nullopt);
  EXPECT_EQ(app_->wait_exit(milliseconds(0)), std::nullopt);

  // Without a page handler the close becomes an exit request, held back while the page has not
  // quit: the page is asked to save, and answers with quit_app as the interface does.
  EXPECT_EQ(app_->js("window.smokeStopClose(); return true;"), json::Value(true));
  app_->command("close", "closing");
  report = next_report(*app_, milliseconds(10000));
  ASSERT_TRUE(report.has_value()) << "no event reached the page";
  EXPECT_EQ(*report, parsed(R"({"event": "tolvane-save-and-exit"})"));
  EXPECT_EQ(app_->wait_exit(milliseconds(300)), std::nullopt);
  EXPECT_EQ(app_->js("setTimeout(() => window.__TOLVANE_SHELL__.invoke('quit_app', {})"
                     "  .catch(() => {}), 100);"
                     "return true;"),
            json::Value(true));
  EXPECT_EQ(app_->wait_exit(milliseconds(15000)), 0);
}

// Registers a page close handler that reports the request and then, when `page_quits`, quits as
// the interface does once it has saved; sends `signal` and waits for the report.
void signal_close_request(Desktop& app, int signal, bool page_quits) {
  EXPECT_EQ(
      app.js(
          std::string("window.__TOLVANE_SHELL__.onCloseRequested(() => {"
                      "  window.webkit.messageHandlers.tolvaneProbe.postMessage("
                      "    JSON.stringify({ close: true }));") +
          (page_quits ? "  window.__TOLVANE_SHELL__.invoke('quit_app', {}).catch(() => {});" : "") +
          "});"
          "return true;"),
      json::Value(true));
  app.send_signal(signal);
  auto report = next_report(app, milliseconds(10000));
  ASSERT_TRUE(report.has_value()) << "the close request did not reach the page";
  EXPECT_EQ(*report, parsed(R"({"close": true})"));
}

TEST_F(DesktopSmokeTest, TerminationSignalsAreCloseRequestsTheInterfaceAnswers) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    auto app = signal == SIGTERM ? std::move(app_) : Desktop::start(display_->name());
    ASSERT_NO_FATAL_FAILURE(signal_close_request(*app, signal, true));
    EXPECT_EQ(app->wait_exit(milliseconds(15000)), 0);
  }
}

TEST_F(DesktopSmokeTest, AfterATerminationSignalTheProcessEndsWithinTheGraceAnyway) {
  app_->open_page_without_interface();
  ASSERT_NO_FATAL_FAILURE(signal_close_request(*app_, SIGTERM, false));
  // The page took the request and never quits: ten seconds on, the process ends all the same.
  EXPECT_EQ(app_->wait_exit(milliseconds(8000)), std::nullopt) << "ended before the grace";
  EXPECT_EQ(app_->wait_exit(milliseconds(5000)), 0);
}

TEST_F(DesktopSmokeTest, ASecondTerminationSignalEndsTheProcessAtOnce) {
  app_->open_page_without_interface();
  ASSERT_NO_FATAL_FAILURE(signal_close_request(*app_, SIGTERM, false));
  app_->send_signal(SIGTERM);
  EXPECT_EQ(app_->wait_exit(milliseconds(2000)), 128 + SIGTERM);
}

TEST_F(DesktopSmokeTest, RestartHandsNothingOverToTheNewProgram) {
  auto server = loopback::Server::start(
      [](const loopback::Request&) { return loopback::Reply::make(200, "OK", {}, "kept alive"); });
  // The send's connection stays open in the engine's pool, as a connection to a user's server does.
  EXPECT_EQ(app_->js("const reply = await window.__TOLVANE_SHELL__.invoke('send_request', {"
                     "  id: 'kept', input: { method: 'GET', url: " +
                     js_string(server->url("/")) +
                     ", headers: [], timeout: 30 } });"
                     "return reply.status;"),
            json::Value::from_u64(200));
  ASSERT_EQ(server->connections(), 1u);
  const std::map<int, std::string> before = smoke::open_descriptors(app_->pid());
  const std::map<pid_t, char> helpers = smoke::child_states(app_->pid());
  ASSERT_FALSE(helpers.empty()) << "the web engine's processes are children of the application";

  EXPECT_EQ(app_->js("setTimeout(() => window.__TOLVANE_SHELL__.invoke('restart_app', {}), 100);"
                     "return true;"),
            json::Value(true));
  app_->wait_loaded();

  // The new program was handed the standard three and nothing else.
  const json::Value inherited = parsed(app_->command("inherited", "inherited"));
  for (const json::Value& descriptor : inherited.as_array()) {
    EXPECT_LT(std::stoi(descriptor.as_string()), 3) << descriptor.as_string();
  }
  for (const auto& [fd, target] : smoke::open_descriptors(app_->pid())) {
    if (fd < 3 || !(target.starts_with("socket:") || target.starts_with("pipe:"))) continue;
    for (const auto& [old_fd, old_target] : before) {
      EXPECT_NE(target, old_target) << "descriptor " << fd << " was " << old_fd << " before";
    }
  }
  // The old program's engine processes were reaped before it was replaced: none is left behind,
  // and no child of the new program is a zombie.
  const std::map<pid_t, char> children = smoke::child_states(app_->pid());
  for (const auto& [pid, state] : helpers) {
    EXPECT_EQ(children.count(pid), 0u) << "process " << pid << " is still there, state " << state;
  }
  for (const auto& [pid, state] : children) EXPECT_NE(state, 'Z') << "process " << pid;
}

}  // namespace
