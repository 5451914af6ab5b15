// What command bodies share: answering with an outcome, and working in the data directory.
#pragma once

#include <filesystem>
#include <functional>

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

}  // namespace app
