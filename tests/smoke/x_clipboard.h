// Another X client holding the CLIPBOARD selection, as a terminal or xclip holds what was copied in
// it: it offers its text only in the classic X text formats (UTF8_STRING, STRING and TEXT) and
// answers each request from a thread of its own until it goes, which leaves the selection without
// an owner. A silent owner takes the selection and never answers, as a hung program would.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/unique_fd.h"

namespace smoke {

class ClipboardOwner {
 public:
  // Takes the selection on `display`. Throws std::runtime_error when it cannot.
  static std::unique_ptr<ClipboardOwner> start(const std::string& display, std::string text);
  // Takes the selection on `display` and leaves every request unanswered (still noting it).
  static std::unique_ptr<ClipboardOwner> start_silent(const std::string& display);
  ~ClipboardOwner();
  ClipboardOwner(const ClipboardOwner&) = delete;
  ClipboardOwner& operator=(const ClipboardOwner&) = delete;

  // The names of the formats asked for so far, in order ("TARGETS", "UTF8_STRING", ...).
  std::vector<std::string> requested() const;

 private:
  ClipboardOwner() = default;
  static std::unique_ptr<ClipboardOwner> take(const std::string& display,
                                              std::optional<std::string> text);
  void note(std::string format);

  loopback::detail::UniqueFd stop_read_;
  loopback::detail::UniqueFd stop_write_;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::vector<std::string> requested_;
};

}  // namespace smoke
