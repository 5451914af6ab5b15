// A command-line face of the workspace check for the interface's tests: each argument names a
// JSON file holding a workspace; the tool prints "ok" or the check's message for each, one line
// per file, and exits 1 when any file fails (2 when a file cannot be read or parsed).
#include <algorithm>
#include <fstream>
#include <iostream>
#include <sstream>

#include "json/reader.h"
#include "storage/validate.h"

namespace {

int check_file(const char* path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    std::cout << path << ": unreadable\n";
    return 2;
  }
  std::ostringstream text;
  text << file.rdbuf();
  auto document = json::parse(text.str());
  if (!document.ok()) {
    std::cout << path << ": " << document.error() << "\n";
    return 2;
  }
  auto valid = storage::validate(document.value());
  std::cout << path << ": " << (valid.ok() ? std::string("ok") : valid.error()) << "\n";
  return valid.ok() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  int worst = 0;
  for (int index = 1; index < argc; ++index) worst = std::max(worst, check_file(argv[index]));
  return worst;
}
