// The variables dialog of the request panel, driven from the page as a user drives it.
#pragma once

#include <string>
#include <string_view>

#include "desktop_session.h"

namespace smoke {

// Opens the variables dialog (when it is not open) and adds a row named `name` holding `value` in
// plain; false when the dialog or its button is not found.
bool add_plain_variable(Desktop& app, std::string_view name, std::string_view value);

// What pressing the lock of the last row came to: the row held in the credential store, or the
// error the table shows (empty when neither showed in time).
struct LockOutcome {
  bool held = false;
  std::string error;
};
LockOutcome press_lock(Desktop& app);

}  // namespace smoke
