// tolvane-http: the headless request runner (see headless/runner.h).
#include <malloc.h>

#include <csignal>
#include <string_view>
#include <vector>

#include "headless/runner.h"

int main(int argc, char** argv) {
  // A reader that goes away must show up as a failed write, not end the process unannounced.
  std::signal(SIGPIPE, SIG_IGN);
  // Response bodies, their JSON trees and reply lines of several MiB come and go with every
  // large response. A fixed threshold gives each back to the system when it is freed, instead
  // of letting the heap grow to hold the largest ones seen.
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
  std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  return headless::run(args);
}
