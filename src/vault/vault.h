// The credential store: one Secret Service item per (service, secret reference), holding one
// text. The service is the application identifier; the item carries it and the reference as the
// attributes `service` and `account` under the schema kSchemaName, and the order of its write as
// the attribute `written` (write_order.h). Every call is bounded by a wait limit, so an absent,
// silent or locked store answers with a message instead of hanging. Values never appear in a
// message.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "support/result.h"

namespace vault {

inline constexpr const char* kSchemaName = "app.tolvane.Secret";
inline constexpr std::size_t kMaxValueBytes = 16000;
// Long enough to answer an unlock prompt, short enough that a store that never answers does not
// keep the caller waiting.
inline constexpr std::chrono::milliseconds kWaitLimit = std::chrono::seconds(30);

inline constexpr const char* kInvalidReference = "Geçersiz gizli değer referansı.";
inline constexpr const char* kStoreUnavailable = "Sistem güvenli deposuna erişilemedi.";
inline constexpr const char* kReadFailed =
    "Gizli değer bu cihazda bulunamadı veya erişim reddedildi. Yeniden girip kaydedin.";
inline constexpr const char* kValueTooLarge = "Gizli değer en fazla 16 KB olabilir.";
inline constexpr const char* kWriteFailed =
    "Gizli değer sistem deposuna kaydedilemedi. İzinleri kontrol edin.";
// There is no keyring to use: nothing on the session bus offers the Secret Service (or what
// offers it cannot be started), or the store has neither a default collection nor a login
// collection.
inline constexpr const char* kNoKeyring =
    "Bu sistemde kurulu bir anahtarlık yok. Gizli değerleri saklamak için bir anahtarlık "
    "oluşturun.";
// For callers that run the work elsewhere: the work could not be joined.
inline constexpr const char* kNotCompleted = "Güvenli depo işlemi tamamlanamadı.";

// An open handle on one item's address in the store. The wait limit it was opened with covers
// everything done through it.
class Entry {
 public:
  Entry(Entry&&) noexcept;
  Entry& operator=(Entry&&) = delete;
  Entry(const Entry&) = delete;
  Entry& operator=(const Entry&) = delete;
  ~Entry();

  // The text of the reference's current item: of several (in different collections), the one
  // of the latest write (item_steps.h). kReadFailed when there is none, it cannot be read
  // (locked, access denied, no answer in time) or its data is not UTF-8; kNoKeyring when there is
  // none and the store has no collection to write to either.
  tolvane::Result<std::string> read();
  // Writes the item into the collection the store's "default" alias names, or, with that alias
  // unset, into its "login" collection, then removes the reference's older items but those in
  // locked collections; kNoKeyring when the store has neither collection, kWriteFailed when the
  // write fails (the items already stored are then kept). A copy whose order the store hides
  // (locked) is unlocked first, so that the write is ordered after it: a prompt, and
  // kWriteFailed when it is not answered. A successful write is what the next read returns.
  tolvane::Result<void> write(std::string_view value);

  struct Handle;

 private:
  explicit Entry(std::unique_ptr<Handle> handle);
  friend tolvane::Result<Entry> entry(std::string_view, std::string_view,
                                      std::chrono::milliseconds);
  std::unique_ptr<Handle> handle_;
};

// Checks the reference rule (kInvalidReference), then makes sure the process's one session with
// the store is open: kNoKeyring when nothing on the session bus offers the Secret Service,
// kStoreUnavailable when it cannot be reached in time or there is no session bus. That session is
// kept for later calls; one that cannot be opened is tried again on the next call.
tolvane::Result<Entry> entry(std::string_view service, std::string_view reference,
                             std::chrono::milliseconds wait_limit = kWaitLimit);

tolvane::Result<std::string> get_secret(std::string_view service, std::string_view reference,
                                        std::chrono::milliseconds wait_limit = kWaitLimit);

// The size check (kValueTooLarge over kMaxValueBytes bytes) comes before the reference check.
tolvane::Result<void> set_secret(std::string_view service, std::string_view reference,
                                 std::string_view value,
                                 std::chrono::milliseconds wait_limit = kWaitLimit);

}  // namespace vault
