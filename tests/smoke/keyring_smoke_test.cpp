// Locking a variable through the window against a private keyring that has no default collection:
// the value goes to the login collection; and once there is no keyring at all, or no Secret
// Service on the bus, the window says so, in the interface's language.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "../vault/private_store.h"
#include "desktop_session.h"
#include "json/value.h"
#include "variable_dialog.h"
#include "vault/vault.h"

namespace {

using smoke::Desktop;
using smoke::milliseconds;

constexpr const char* kNoKeyring =
    "No keyring is set up on this system. Create one to store secret values.";

// Chooses English on the Settings page and goes back to the workspace.
bool choose_english(Desktop& app) {
  const json::Value chosen = app.js(
      std::string(smoke::kPageUntil) +
          "(await until(() => document.querySelector('.rail-bottom button'))).click();"
          "const select = await until(() => document.querySelector('.settings-page select'));"
          "if (!select) return false;"
          "Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, 'value')"
          "  .set.call(select, 'en');"
          "select.dispatchEvent(new Event('change', { bubbles: true }));"
          "await until(() => document.documentElement.lang === 'en');"
          "const back = [...document.querySelectorAll('button')]"
          "  .find((b) => /Back to workspace/.test(b.textContent));"
          "if (!back) return false;"
          "back.click();"
          "return !!(await until(() => document.querySelector('.statusbar')));",
      milliseconds(15000));
  return chosen.is_bool() && chosen.as_bool();
}

TEST(KeyringSmokeTest, WithoutADefaultKeyringTheLoginOneKeepsTheValueAndWithNoneTheWindowSaysSo) {
  ASSERT_TRUE(smoke::private_keyring_running())
      << "run through tests/vault/with_secret_service.sh keyring";
  const std::string login = vault_test::collection_path("login");
  ASSERT_FALSE(login.empty());
  vault_test::set_default_alias("");

  auto display = smoke::VirtualDisplay::start();
  auto app = Desktop::start(display->name());
  ASSERT_TRUE(choose_english(*app));
  ASSERT_TRUE(smoke::add_plain_variable(*app, "first_secret", "kept in login"));
  const smoke::LockOutcome kept = smoke::press_lock(*app);
  ASSERT_TRUE(kept.held) << kept.error;
  std::string reference;
  ASSERT_TRUE(smoke::eventually(
      [&] {
        const auto workspace = smoke::file_text(smoke::data_dir(app->home()) / "workspace.json");
        const std::size_t at = workspace.find("zintu.var.");
        if (at == std::string::npos) return false;
        reference = workspace.substr(at, workspace.find('"', at) - at);
        return true;
      },
      milliseconds(5000)));
  EXPECT_EQ(vault_test::collections_holding(reference), std::set<std::string>{login});

  // No keyring left at all.
  ASSERT_NO_FATAL_FAILURE(vault_test::delete_login_collection());

  ASSERT_TRUE(smoke::add_plain_variable(*app, "second_secret", "nowhere to go"));
  const smoke::LockOutcome refused = smoke::press_lock(*app);
  EXPECT_FALSE(refused.held);
  EXPECT_EQ(refused.error, kNoKeyring);

  // Nothing on the bus offers the Secret Service any more.
  ASSERT_NO_FATAL_FAILURE(vault_test::stop_keyring());
  ASSERT_TRUE(smoke::add_plain_variable(*app, "third_secret", "no service to ask"));
  const smoke::LockOutcome unserved = smoke::press_lock(*app);
  EXPECT_FALSE(unserved.held);
  EXPECT_EQ(unserved.error, kNoKeyring);
}

}  // namespace
