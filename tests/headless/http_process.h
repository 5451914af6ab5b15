// Runs the real tolvane-http as a child process: feeds its standard input, collects its standard
// output and error and its exit status.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace headlesstest {

struct Finished {
  int status = -1;  // the exit status; -1 when it was killed or did not exit normally
  std::string out;
  std::string err;
};

struct RunOptions {
  bool close_stdout = false;       // the reading end of its output is closed before it starts
  std::chrono::seconds limit{60};  // killed after this long (and the test fails)
  std::optional<std::size_t> address_space{};  // its RLIMIT_AS in bytes, set before it starts
};

// Starts the program with `args`, writes `input` to it and closes its input, and waits for it to
// end. Its environment is the test's own, with proxies disabled.
Finished run_http(const std::vector<std::string>& args, const std::string& input,
                  RunOptions options = {});

}  // namespace headlesstest
