// The program tolvane-http: reads one JSON request line at a time from its input, sends each
// request through the engine and writes one JSON reply line per request to its output.
#pragma once

#include <span>
#include <string_view>

namespace headless {

// Callers rely on these: the read loop ending for any reason is 0, also after a line it could
// not take (the lines after it are not run, and the message on standard error says why).
enum ExitStatus : int {
  kExitDone = 0,     // the read loop ended
  kExitUsage = 2,    // a bad command line or an --allow-file PATH that does not resolve
  kExitFatal = 101,  // the runtime could not be started or a reply could not be written
};

struct Streams {
  int in = 0;
  int out = 1;
  int err = 2;
};

// `args` are the arguments after the program name (see read_command_line). Runs each request
// line to its end before reading the next and writes its reply line (see reply_line); a failed
// request is a reply like any other, a request that runs out of memory too. Messages go to
// `err`, one line each:
//   kExitUsage:   "Usage: tolvane-http [--allow-file PATH]", "Upload file not found"
//   kExitDone:    "Request too large" (a line over the length limit, or one the memory cannot
//                 even read through), "Invalid JSON request"; input that cannot be read (or is
//                 not UTF-8) ends the loop without a message
//   kExitFatal:   "HTTP runtime could not be started: <reason>",
//                 "Cannot write the reply to standard output: <reason>"
// Writing to a closed pipe must report an error rather than raise SIGPIPE.
int run(std::span<const std::string_view> args, Streams streams = {});

}  // namespace headless
