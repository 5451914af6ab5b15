// Keeps changing what one path names, for tests of code that must not be fooled by a path that
// changes between two looks at it. A thread builds each entry in turn under a scratch name beside
// the path and renames it over the path, so the path always exists and names one of the entries.
//
//   PathSwapper swapper(dir / "choice", {PathSwapper::symlink_to(a), PathSwapper::symlink_to(b)});
//   ... use dir / "choice" while it flips between a link to a and a link to b ...
#pragma once

#include <stdio.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace loopback {

class PathSwapper {
 public:
  // Builds an entry at the scratch path it is given.
  using Maker = std::function<void(const std::filesystem::path& scratch)>;

  // A symbolic link to `target`.
  static Maker symlink_to(std::filesystem::path target) {
    return [target = std::move(target)](const std::filesystem::path& scratch) {
      std::filesystem::create_symlink(target, scratch);
    };
  }

  // Another name (a hard link) for the file `existing` names.
  static Maker hard_link_to(std::filesystem::path existing) {
    return [existing = std::move(existing)](const std::filesystem::path& scratch) {
      std::filesystem::create_hard_link(existing, scratch);
    };
  }

  // Puts the first entry in place at once, then swaps on a thread until destroyed.
  PathSwapper(std::filesystem::path path, std::vector<Maker> makers)
      : path_(std::move(path)), scratch_(path_.string() + ".swap"), makers_(std::move(makers)) {
    swap_in(0);
    thread_ = std::thread([this] {
      for (std::size_t turn = 1; !stop_; ++turn) swap_in(turn % makers_.size());
    });
  }
  ~PathSwapper() {
    stop_ = true;
    thread_.join();
  }
  PathSwapper(const PathSwapper&) = delete;
  PathSwapper& operator=(const PathSwapper&) = delete;

  std::size_t swaps() const { return swaps_; }

 private:
  void swap_in(std::size_t index) {
    std::filesystem::remove(scratch_);
    makers_[index](scratch_);
    if (::rename(scratch_.c_str(), path_.c_str()) != 0) throw std::runtime_error("rename failed");
    ++swaps_;
  }

  std::filesystem::path path_;
  std::filesystem::path scratch_;
  std::vector<Maker> makers_;
  std::atomic<bool> stop_{false};
  std::atomic<std::size_t> swaps_{0};
  std::thread thread_;
};

}  // namespace loopback
