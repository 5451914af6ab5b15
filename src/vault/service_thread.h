// The process's one connection to the Secret Service. A single vault thread, started on first
// use and run for the life of the process, holds one opened service (and with it one session on
// the store) and does every call on it; callers hand their calls over and wait no longer than
// their deadline. A service that cannot be opened is tried again on the next call; one whose
// owner left the bus is dropped and opened afresh when next needed.
#pragma once

#include <chrono>
#include <string>

#include "vault/bounded_wait.h"

namespace vault::detail {

enum class Operation {
  open,    // only makes sure the service is open
  lookup,  // the current item's bytes
  store,   // writes `value` as the reference's one item; answers no bytes
};

struct Request {
  Operation operation;
  std::string service;
  std::string reference;
  std::string value;
};

// Does the request on the vault thread; the answer, or why there is none: Failure::failed also
// when it did not end by the deadline, Failure::no_keyring when nothing on the bus offers the
// Secret Service or it has nowhere to keep items (see item_steps.h).
Answer perform(Request request, std::chrono::steady_clock::time_point deadline);

}  // namespace vault::detail
