// get_secret and set_secret through the dispatcher, against the private keyring.
#include "app/vault_commands.h"

#include <gtest/gtest.h>

#include <asio/thread_pool.hpp>
#include <string>

#include "../app/dispatch_fixture.h"
#include "json/reader.h"
#include "private_store.h"
#include "vault/vault.h"

namespace {

// Parses JSON written out in a test. Text that does not parse is recorded as a failure but does
// not stop the test: the caller goes on with a default-constructed value.
json::Value object(std::string_view text) {
  auto parsed = json::parse(text);
  EXPECT_TRUE(parsed.ok()) << text;
  return parsed ? *parsed : json::Value();
}

class VaultCommands : public ::testing::Test {
 protected:
  void SetUp() override { vault_test::require_private_bus("keyring"); }

  // Sends one command and blocks until its answer arrives, for up to 40 seconds. The reply handle
  // is made by `answers`, so what the dispatcher sends back is what `wait_one` picks up. Calls
  // here go one at a time, which ties each answer to its command.
  Answer call(const std::string& name, const json::Value& args) {
    shell::Call call{name, args, answers.reply(name)};
    EXPECT_TRUE(dispatcher.handle(nullptr, call));
    return answers.wait_one(std::chrono::seconds(40));
  }

  app::State state;
  Answers answers;
  TaskThreads tasks;
  asio::thread_pool blocking{2};
  // Declared last because it is built from `state`, `blocking` and `tasks`; members are destroyed
  // in reverse order, so it also goes before them.
  app::Dispatcher dispatcher{state, app::vault_bodies(blocking, vault_test::kService),
                             tasks.spawn()};
};

TEST_F(VaultCommands, SetAnswersNullAndGetTheStoredText) {
  const Answer written =
      call("set_secret", object(R"({"reference":"zintu.var.cmd","value":"pa\"ss ğ"})"));
  EXPECT_TRUE(written.ok) << written.text;
  EXPECT_EQ(written.text, "null");

  const Answer read = call("get_secret", object(R"({"reference":"zintu.var.cmd"})"));
  ASSERT_TRUE(read.ok) << read.text;
  // The answer is JSON text, so it is parsed before comparing: the quote in the value comes back
  // escaped.
  const auto value = json::parse(read.text);
  ASSERT_TRUE(value.ok() && value->is_string()) << read.text;
  EXPECT_EQ(value->as_string(), "pa\"ss ğ");
  EXPECT_EQ(vault_test::count_items("zintu.var.cmd"), 1);
}

TEST_F(VaultCommands, FailuresAnswerTheirMessages) {
  struct Case {
    std::string name;
    json::Value args;
    std::string message;
  };
  json::Object too_large;
  too_large.set("reference", json::Value("zintu.var.a_b"));
  too_large.set("value", json::Value(std::string(vault::kMaxValueBytes + 1, 'x')));
  // The first reference is well formed but never written, so it fails at the read; the second
  // breaks the reference rule.
  const Case cases[] = {
      {"get_secret", object(R"({"reference":"zintu.var.never"})"), vault::kReadFailed},
      {"get_secret", object(R"({"reference":"zintu.var.a_b"})"), vault::kInvalidReference},
      {"set_secret", object(R"({"reference":"zintu","value":"v"})"), vault::kInvalidReference},
      {"set_secret", json::Value(too_large), vault::kValueTooLarge},
      {"get_secret", object(R"({})"),
       "invalid args `reference` for command `get_secret`: command get_secret missing required "
       "key reference"},
      {"set_secret", object(R"({"reference":"zintu.var.x"})"),
       "invalid args `value` for command `set_secret`: command set_secret missing required key "
       "value"},
      {"set_secret", object(R"({"reference":"zintu.var.x","value":5})"),
       "invalid args `value` for command `set_secret`: invalid type: integer `5`, expected a "
       "string"},
  };
  for (const Case& c : cases) {
    const Answer answer = call(c.name, c.args);
    EXPECT_FALSE(answer.ok) << c.name;
    EXPECT_EQ(answer.text, c.message) << c.name;
  }
  // Both failing writes to this reference left nothing behind.
  EXPECT_EQ(vault_test::count_items("zintu.var.x"), 0);
}

}  // namespace
