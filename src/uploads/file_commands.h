// The file work behind the native dialogs: choosing a file to upload (and permitting it), and
// saving a text or the bytes of a binary response where the user chooses. The dialogs come in
// through `Dialogs`, so this module knows no toolkit. The three commands block: run them on the
// pool for blocking work, never on the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "support/result.h"
#include "uploads/allowed_files.h"

namespace uploads {

// A location chosen in a dialog.
struct Location {
  std::string path;  // a local path, or the address of a non-local location
  bool local = true;
};

// The native dialogs, each answering the chosen location or nothing when cancelled. A failure
// means the dialog itself could not be run.
struct Dialogs {
  std::function<tolvane::Result<std::optional<Location>>()> open;
  std::function<tolvane::Result<std::optional<Location>>(const std::string& suggested)> save;
};

// A file chosen for upload, as the interface sees it: `path` and `filename` are text, any byte
// sequence that is not UTF-8 made U+FFFD.
struct PickedFile {
  std::string path;      // the canonical path
  std::string filename;  // its last component, "" when it has none
  std::uint64_t size = 0;
};

// The largest file that may be picked for upload, and the largest texts the saves accept.
inline constexpr std::uint64_t kMaxUploadBytes = 20'000'000;
inline constexpr std::size_t kMaxSaveTextBytes = 25'000'000;
inline constexpr std::size_t kMaxSaveBinaryCharacters = 7'000'000;

// The name a save dialog suggests for `name`: its last path component (trailing "/" ignored; ""
// when it has none, as for "" or a name ending in "..") with every "\" and ":" made "-". Nothing
// before the last "/" survives, so a folder is never suggested.
std::string suggested_file_name(std::string_view name);

// Opens the open dialog; the chosen local file, canonicalised, must be a regular file of at most
// kMaxUploadBytes. It is then added to `allowed`. Nothing when the dialog is cancelled. Failures:
//   "Dosya seçimi açılamadı."      the dialog could not be run
//   "Yerel dosya seçin."           the choice is not a local path
//   "Dosya okunamadı."             the path does not resolve or its metadata cannot be read
//   "Dosya 20 MB sınırını aşıyor veya normal dosya değil."
//   "Dosya kaydı kilitli."         the registry is broken
// A refused pick adds nothing to `allowed`.
tolvane::Result<std::optional<PickedFile>> pick_upload(const Dialogs& dialogs,
                                                       AllowedFiles& allowed);

// The reply of a pick as JSON: null, or an object with `path`, `filename` and `size` in this order.
std::string write_picked_file(const std::optional<PickedFile>& picked);

// Saves `contents` (UTF-8) where the user chooses, creating the file or replacing its content.
// True when written, false when the dialog is cancelled. Failures:
//   "Kaydedilecek içerik 25 MB sınırını aşıyor."   more than kMaxSaveTextBytes (no dialog opens)
//   "Kaydetme penceresi açılamadı."                the dialog could not be run
//   "Yerel dosya konumu seçin."                    the choice is not a local path
//   "Dosya kaydedilemedi. Konum izinlerini kontrol edin."   the write failed
tolvane::Result<bool> save_text_file(const Dialogs& dialogs, std::string_view name,
                                     std::string_view contents);

// Saves the bytes that `contents` (standard Base64, padded) encodes, as save_text_file does.
// Checked before any dialog opens:
//   "Dosya kaydetme sınırı aşıldı."   more than kMaxSaveBinaryCharacters characters
//   "Geçersiz binary yanıt."          not strict Base64
// The dialog failures are those of save_text_file; a failed write is "Dosya kaydedilemedi.".
tolvane::Result<bool> save_binary_file(const Dialogs& dialogs, std::string_view name,
                                       std::string_view contents);

}  // namespace uploads
