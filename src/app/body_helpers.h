// What command bodies share: answering with an outcome, and working in the data directory.
#pragma once

#include <asio/thread_pool.hpp>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "app/commands.h"
#include "json/value.h"
#include "support/result.h"

namespace app {

// Answers the call with a body's outcome: the reply value, or the rejection text.
void answer(Invocation& call, const tolvane::Result<json::Value>& outcome);

// Answers the call with what `work` gives for the application data directory; without a running
// application (or a directory) the call is rejected.
void with_data_directory(
    Invocation& call,
    const std::function<tolvane::Result<json::Value>(const std::filesystem::path&)>& work);

// Runs `work` on the pool for blocking work and answers the call with its outcome when it ends;
// work that ends abnormally (an exception) answers `not_joined`. The call's arguments do not live
// beyond the body, so `work` must own copies of what it reads.
void on_blocking_pool(Invocation& call, asio::thread_pool& pool, std::string not_joined,
                      std::function<tolvane::Result<json::Value>()> work);

// The same for work whose reply is already written as JSON text (members in a fixed order).
void on_blocking_pool(Invocation& call, asio::thread_pool& pool, std::string not_joined,
                      std::function<tolvane::Result<std::string>()> work);

}  // namespace app
