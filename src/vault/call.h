// One call handed over to the vault thread, as the thread and the steps that do its work share
// it. Everything here is used on the vault thread, but for the landing, which the caller waits on.
#pragma once

#include <libsecret/secret.h>

#include <memory>
#include <utility>

#include "vault/bounded_wait.h"
#include "vault/service_thread.h"

namespace vault::detail {

struct Call {
  explicit Call(Request request) : request(std::move(request)) {}
  Request request;
  Landing landing;
};
using CallRef = std::shared_ptr<Call>;

// Frees `error`, first letting go of `service` when the error shows that it, or our session with
// it, is gone, so that the next call opens a fresh one. No error is fine.
void settle(SecretService* service, GError* error);

}  // namespace vault::detail
