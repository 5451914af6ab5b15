/*
 * Runs each pick or save as a straight sequence in which the first failing step ends the command
 * with a fixed Turkish message; underlying error text is dropped, except when registering a pick
 * fails. A pick goes from dialog to canonical path to type and size checks, and only then enters
 * the AllowedFiles registry passed in by the caller. Both saves check their contents first and
 * then meet in save_bytes, which opens the dialog and writes. Nothing is kept here between calls.
 */
#include "uploads/file_commands.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>

#include "base64/base64.h"
#include "engine/upload_body.h"
#include "json/writer.h"
#include "storage/file_descriptor.h"
#include "url/utf8.h"

namespace uploads {
namespace {

constexpr std::string_view kPickFailed = "Dosya seçimi açılamadı.";
constexpr std::string_view kPickNotLocal = "Yerel dosya seçin.";
constexpr std::string_view kUnreadable = "Dosya okunamadı.";
constexpr std::string_view kNotUploadable = "Dosya 20 MB sınırını aşıyor veya normal dosya değil.";
constexpr std::string_view kTextTooLarge = "Kaydedilecek içerik 25 MB sınırını aşıyor.";
constexpr std::string_view kBinaryTooLarge = "Dosya kaydetme sınırı aşıldı.";
constexpr std::string_view kInvalidBinary = "Geçersiz binary yanıt.";
constexpr std::string_view kSaveFailed = "Kaydetme penceresi açılamadı.";
constexpr std::string_view kSaveNotLocal = "Yerel dosya konumu seçin.";
constexpr std::string_view kTextNotWritten = "Dosya kaydedilemedi. Konum izinlerini kontrol edin.";
constexpr std::string_view kBinaryNotWritten = "Dosya kaydedilemedi.";

tolvane::Error fail(std::string_view message) {
  return tolvane::fail(std::string(message));
}

// Characters of UTF-8 text: every byte that does not continue a sequence starts one.
std::size_t character_count(std::string_view text) {
  // "ş" is the bytes C5 9F: C5 masks to C0 and counts, 9F masks to 80 and does not, giving one
  // character.
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
  }));
}

// Creates `path` or empties it, then writes `bytes`. A failure after the open leaves the file
// as far as it was written.
tolvane::Result<void> write_file(const std::string& path, std::string_view bytes) {
  // O_TRUNC discards the old content as soon as the open succeeds, so a later write error cannot
  // bring it back. The process umask narrows mode 0666 for a new file.
  auto file = storage::FileDescriptor::open(path, O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (!file.ok()) return tolvane::fail(file.error());
  if (auto written = file->write_all(bytes); !written.ok()) return written;
  // The result of close is passed on because some file systems report a failed write only then.
  return file->close();
}

// The save dialog, then the write: the steps both saves share once their contents are checked.
tolvane::Result<bool> save_bytes(const Dialogs& dialogs, std::string_view name,
                                 std::string_view bytes, std::string_view not_written) {
  auto chosen = dialogs.save(suggested_file_name(name));
  if (!chosen.ok()) return fail(kSaveFailed);
  if (!chosen->has_value()) return false;
  // The first star unwraps the Result and the second the optional, so both checks above must come
  // first.
  const Location& location = **chosen;
  if (!location.local) return fail(kSaveNotLocal);
  if (!write_file(location.path, bytes).ok()) return fail(not_written);
  return true;
}

}  // namespace

// Cutting comes before replacing: "a/b:c\d" is first cut to "b:c\d" and then becomes "b-c-d".
std::string suggested_file_name(std::string_view name) {
  std::string suggested = engine::last_path_component(name);
  std::replace_if(
      suggested.begin(), suggested.end(), [](char c) { return c == '\\' || c == ':'; }, '-');
  return suggested;
}

tolvane::Result<std::optional<PickedFile>> pick_upload(const Dialogs& dialogs,
                                                       AllowedFiles& allowed) {
  auto chosen = dialogs.open();
  if (!chosen.ok()) return fail(kPickFailed);
  if (!chosen->has_value()) return std::optional<PickedFile>();
  const Location& location = **chosen;
  if (!location.local) return fail(kPickNotLocal);

  auto canonical = canonical_path(location.path);
  if (!canonical.ok()) return fail(kUnreadable);
  struct stat info {};
  if (::stat(canonical->c_str(), &info) != 0) return fail(kUnreadable);
  const auto size = static_cast<std::uint64_t>(info.st_size);
  // Directories and devices resolve and stat without error, so the type test is what stops them.
  // The limit is inclusive: 20,000,000 bytes pass, 20,000,001 do not.
  if (!S_ISREG(info.st_mode) || size > kMaxUploadBytes) return fail(kNotUploadable);

  // Must be built before the next statement moves the canonical path away. The registry receives
  // the unsanitized bytes, which are what a later lookup resolves to.
  PickedFile picked{url::utf8::sanitize(*canonical), engine::last_path_component(*canonical), size};
  if (auto added = allowed.add(std::move(*canonical)); !added.ok())
    return tolvane::fail(added.error());
  return std::optional<PickedFile>(std::move(picked));
}

// A three-byte file gives {"path":"/tmp/a.txt","filename":"a.txt","size":3}; the size is a bare
// number, while both strings go through the JSON writer for quoting.
std::string write_picked_file(const std::optional<PickedFile>& picked) {
  if (!picked) return "null";
  std::string out = "{\"path\":";
  json::append_quoted(out, picked->path);
  out += ",\"filename\":";
  json::append_quoted(out, picked->filename);
  out += ",\"size\":" + std::to_string(picked->size) + "}";
  return out;
}

tolvane::Result<bool> save_text_file(const Dialogs& dialogs, std::string_view name,
                                     std::string_view contents) {
  // This limit counts bytes, unlike the character limit of the binary save.
  if (contents.size() > kMaxSaveTextBytes) return fail(kTextTooLarge);
  return save_bytes(dialogs, name, contents, kTextNotWritten);
}

tolvane::Result<bool> save_binary_file(const Dialogs& dialogs, std::string_view name,
                                       std::string_view contents) {
  // Tested before decoding, so oversized input costs no decode. At the limit, 7,000,000 Base64
  // characters yield at most 5,250,000 bytes.
  if (character_count(contents) > kMaxSaveBinaryCharacters) return fail(kBinaryTooLarge);
  auto bytes = base64::decode(contents);
  if (!bytes.ok()) return fail(kInvalidBinary);
  return save_bytes(dialogs, name, *bytes, kBinaryNotWritten);
}

}  // namespace uploads
