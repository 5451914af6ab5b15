#include "engine/upload_body.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <random>

#include "engine/limits.h"
#include "engine/messages.h"
#include "url/utf8.h"

namespace engine {
namespace {

// Opens an upload file once for everything that follows. Non-blocking, so a FIFO cannot stall
// the open; it is refused as not regular afterwards.
struct FileDescriptor {
  explicit FileDescriptor(const std::string& path)
      : fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)) {}
  ~FileDescriptor() {
    if (fd >= 0) ::close(fd);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int fd;
};

// The check comes before anything else about the opened file is looked at, so not even the kind
// or size of a file that may not be read shows in a message.
tolvane::Result<void> judge(const UploadCheck& check, int fd) {
  if (!check) return fail(Failure::FileNotAllowed);
  return check(fd);
}

// Reads the opened file `info` describes: a regular file of at most kUploadFileLimit bytes.
tolvane::Result<std::string> read_regular(int fd, const struct stat& info) {
  if (!S_ISREG(info.st_mode) || static_cast<std::uint64_t>(info.st_size) > kUploadFileLimit) {
    return fail(Failure::FileTooLargeOrNotRegular);
  }
  // One byte past the limit tells a file that grew after its size was read.
  std::string bytes(static_cast<std::size_t>(info.st_size) + 1, '\0');
  std::size_t filled = 0;
  const std::size_t cap = kUploadFileLimit + 1;
  while (filled < cap) {
    if (filled == bytes.size()) bytes.resize(std::min(cap, bytes.size() * 2));
    ssize_t got = ::read(fd, bytes.data() + filled, bytes.size() - filled);
    if (got < 0) {
      if (errno == EINTR) continue;
      return fail(Failure::FileUnreadable);
    }
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  if (filled >= cap) return fail(Failure::FileGrewTooLarge);
  bytes.resize(filled);
  return bytes;
}

// Why a part's file that could not be opened fails, in the order a part's steps run: its
// metadata, the total, then the open.
tolvane::Error unopened_part(const std::string& path, std::uint64_t room) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return fail(Failure::FileNotFound);
  if (static_cast<std::uint64_t>(info.st_size) > room) return fail(Failure::UploadTotalTooLarge);
  return fail(Failure::FileUnreadable);
}

// Field and file names in a part's header: quotation marks and line breaks percent-encoded, as
// browsers write them.
std::string escape_name(std::string_view name) {
  std::string out;
  for (char c : name) {
    if (c == '"') {
      out += "%22";
    } else if (c == '\r') {
      out += "%0D";
    } else if (c == '\n') {
      out += "%0A";
    } else {
      out.push_back(c);
    }
  }
  return out;
}

}  // namespace

tolvane::Result<std::string> read_upload_blocking(const std::string& path,
                                                  const UploadCheck& check) {
  FileDescriptor file(path);
  if (file.fd < 0) return fail(Failure::FileUnreadable);
  auto allowed = judge(check, file.fd);
  if (!allowed) return tolvane::Error{allowed.error()};
  struct stat info {};
  if (::fstat(file.fd, &info) != 0) return fail(Failure::FileInfoUnreadable);
  return read_regular(file.fd, info);
}

tolvane::Result<PartFile> read_part_blocking(const std::string& path, const UploadCheck& check,
                                             std::uint64_t room) {
  FileDescriptor file(path);
  if (file.fd < 0) return unopened_part(path, room);
  auto allowed = judge(check, file.fd);
  if (!allowed) return tolvane::Error{allowed.error()};
  struct stat info {};
  if (::fstat(file.fd, &info) != 0) return fail(Failure::FileNotFound);
  const auto size = static_cast<std::uint64_t>(info.st_size);
  if (size > room) return fail(Failure::UploadTotalTooLarge);
  auto bytes = read_regular(file.fd, info);
  if (!bytes) return tolvane::Error{bytes.error()};
  return PartFile{size, std::move(*bytes)};
}

std::string last_path_component(std::string_view path) {
  while (true) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    if (path.ends_with("/.")) {
      path.remove_suffix(2);
    } else {
      break;
    }
  }
  std::string_view last =
      path.substr(path.rfind('/') == std::string_view::npos ? 0 : path.rfind('/') + 1);
  if (last.empty() || last == "." || last == "..") return {};
  return url::utf8::sanitize(last);
}

MultipartWriter::MultipartWriter() {
  std::random_device random;
  static constexpr char kHex[] = "0123456789abcdef";
  boundary_ = "tolvane-boundary-";
  for (int i = 0; i < 24; ++i) boundary_.push_back(kHex[random() % 16]);
}

void MultipartWriter::open_part(std::string_view name, const std::string* filename) {
  body_ +=
      "--" + boundary_ + "\r\nContent-Disposition: form-data; name=\"" + escape_name(name) + "\"";
  if (filename != nullptr) body_ += "; filename=\"" + escape_name(*filename) + "\"";
  body_ += "\r\n\r\n";
}

std::size_t MultipartWriter::text_part_size(std::string_view name, std::string_view value) const {
  constexpr std::string_view kDisposition = "\r\nContent-Disposition: form-data; name=\"";
  std::size_t escaped = name.size();
  for (char c : name) {
    if (c == '"' || c == '\r' || c == '\n') escaped += 2;  // each becomes %XX
  }
  // "--" boundary, the disposition, the name and its closing quote, a blank line, the value
  // and its line end.
  return 2 + boundary_.size() + kDisposition.size() + escaped + 1 + 4 + value.size() + 2;
}

void MultipartWriter::add_text(std::string_view name, std::string_view value) {
  open_part(name, nullptr);
  body_.append(value);
  body_ += "\r\n";
}

void MultipartWriter::add_file(std::string_view name, std::string_view filename,
                               std::string_view bytes) {
  std::string file(filename);
  open_part(name, &file);
  body_.append(bytes);
  body_ += "\r\n";
}

std::string MultipartWriter::finish() {
  body_ += "--" + boundary_ + "--\r\n";
  return std::move(body_);
}

}  // namespace engine
