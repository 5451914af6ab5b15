/*
 * Turns reads and writes of secrets into blocking requests to the vault thread, and the answers
 * into results or fixed error messages. entry() checks the reference and has the service opened;
 * the Entry it returns then sends the lookups and stores. One deadline, set before the open,
 * covers the open and whatever the Entry does later.
 */
#include "vault/vault.h"

#include <variant>

#include "support/utf8.h"
#include "vault/reference.h"
#include "vault/service_thread.h"

namespace vault {

using detail::Operation;
using detail::perform;

struct Entry::Handle {
  std::string service;
  std::string reference;
  // A point in time, not a duration: with a limit of 5 s, an open that takes 2 s leaves 3 s for
  // the read.
  std::chrono::steady_clock::time_point deadline;
};

Entry::Entry(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}
Entry::Entry(Entry&&) noexcept = default;

// Defined here because deleting the Handle needs its complete type.
Entry::~Entry() = default;

namespace {

// The message for a failure of a call that, with no keyring to blame, fails with `otherwise`.
tolvane::Error failure_message(const detail::Answer& answer, const char* otherwise) {
  // std::get throws if the answer holds a string, so callers rule that out first.
  const bool no_keyring = std::get<detail::Failure>(answer) == detail::Failure::no_keyring;
  return tolvane::fail(no_keyring ? kNoKeyring : otherwise);
}

}  // namespace

tolvane::Result<Entry> entry(std::string_view service, std::string_view reference,
                             std::chrono::milliseconds wait_limit) {
  if (!is_reference(reference)) return tolvane::fail(kInvalidReference);
  auto handle = std::make_unique<Entry::Handle>(Entry::Handle{
      std::string(service), std::string(reference), std::chrono::steady_clock::now() + wait_limit});
  const auto opened =
      perform({Operation::open, handle->service, handle->reference, {}}, handle->deadline);
  if (!std::holds_alternative<std::string>(opened)) {
    return failure_message(opened, kStoreUnavailable);
  }
  return Entry(std::move(handle));
}

tolvane::Result<std::string> Entry::read() {
  auto answer =
      perform({Operation::lookup, handle_->service, handle_->reference, {}}, handle_->deadline);
  auto* text = std::get_if<std::string>(&answer);
  if (text == nullptr) return failure_message(answer, kReadFailed);
  // Bytes that are not UTF-8 count as a failed read, so the caller gets valid text or an error.
  if (!tolvane::is_utf8(*text)) return tolvane::fail(kReadFailed);
  return std::move(*text);
}

tolvane::Result<void> Entry::write(std::string_view value) {
  const auto answer =
      perform({Operation::store, handle_->service, handle_->reference, std::string(value)},
              handle_->deadline);
  // A store that worked answers with a string too; only its presence matters, not its content.
  if (!std::holds_alternative<std::string>(answer)) return failure_message(answer, kWriteFailed);
  return {};
}

tolvane::Result<std::string> get_secret(std::string_view service, std::string_view reference,
                                        std::chrono::milliseconds wait_limit) {
  auto item = entry(service, reference, wait_limit);
  if (!item) return tolvane::fail(item.error());
  return item->read();
}

tolvane::Result<void> set_secret(std::string_view service, std::string_view reference,
                                 std::string_view value, std::chrono::milliseconds wait_limit) {
  // Comes before entry(), so an oversized value fails without opening the service; exactly
  // kMaxValueBytes still passes.
  if (value.size() > kMaxValueBytes) return tolvane::fail(kValueTooLarge);
  auto item = entry(service, reference, wait_limit);
  if (!item) return tolvane::fail(item.error());
  return item->write(value);
}

}  // namespace vault
