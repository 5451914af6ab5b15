// Request bodies built from files: bounded reads of upload files and multipart/form-data.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "support/result.h"

namespace engine {

// Decides whether the upload file open at `fd` may be read: nothing, or the message refusing it.
// The engine asks it right after opening a file, before anything else about the file is looked
// at, and reads only from that descriptor, so a path that changes after the check cannot change
// what is sent. Called on the blocking pool.
using UploadCheck = std::function<tolvane::Result<void>(int fd)>;

// Reads a file to upload as the whole body. `path` is opened once (symbolic links followed;
// read-only, close-on-exec and non-blocking, so a FIFO cannot stall), `check` judges what was
// opened, and only a regular file of at most 20,000,000 bytes is read, never more than that many
// bytes even when the file grows meanwhile. Without a check no file is read. Failures, in order:
//   "Dosya okunamadı."                                       it cannot be opened
//   the check's message, or "Dosya erişimini onaylamak için dosyayı bu uygulama oturumunda
//   yeniden seçin." without a check
//   "Dosya bilgisi okunamadı."                               its metadata cannot be read
//   "Dosya 20 MB sınırını aşıyor veya normal dosya değil."
//   "Dosya okunamadı."                                       reading fails
//   "Dosya 20 MB sınırını aşıyor."                           it grew past the limit
// Blocking.
tolvane::Result<std::string> read_upload_blocking(const std::string& path,
                                                  const UploadCheck& check);

// The file of a multipart part: its size as the opened file reported it, and its bytes.
struct PartFile {
  std::uint64_t size = 0;
  std::string bytes;
};

// Reads the file of a multipart part as read_upload_blocking does, except that its size is held
// to `room` (what the parts before it leave of the 20,000,000-byte total) before any byte is read.
// A file that cannot be opened fails as its metadata, read by the path, decides:
//   "Dosya bulunamadı."                               the metadata cannot be read either
//   "Toplam yükleme boyutu 20 MB sınırını aşıyor."    its size exceeds `room`
//   "Dosya okunamadı."                                otherwise
// An opened file fails, in order, with the check's message, "Dosya bulunamadı." (its metadata),
// "Toplam yükleme boyutu 20 MB sınırını aşıyor.", then as read_upload_blocking does from the
// regular-file test on. Blocking.
tolvane::Result<PartFile> read_part_blocking(const std::string& path, const UploadCheck& check,
                                             std::uint64_t room);

// The last component of a path as text ("" when it has none), invalid UTF-8 made U+FFFD.
std::string last_path_component(std::string_view path);

// A multipart/form-data body (RFC 7578) with a random boundary.
class MultipartWriter {
 public:
  MultipartWriter();
  void add_text(std::string_view name, std::string_view value);
  // The bytes add_text adds for this part, to reserve room for many parts at once.
  std::size_t text_part_size(std::string_view name, std::string_view value) const;
  void reserve(std::size_t bytes) { body_.reserve(bytes); }
  void add_file(std::string_view name, std::string_view filename, std::string_view bytes);
  // The finished body; the writer is spent afterwards.
  std::string finish();
  // The value of the request's content-type header.
  std::string content_type() const { return "multipart/form-data; boundary=" + boundary_; }

 private:
  void open_part(std::string_view name, const std::string* filename);
  std::string boundary_;
  std::string body_;
};

}  // namespace engine
