/*
 * Gives storage tests a scratch directory, parsed JSON documents and raw file access. A broken
 * fixture or an uncreatable directory aborts the whole test binary instead of failing one test.
 */
#include "fixtures.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "json/reader.h"

namespace storagetest {

TempDir::TempDir() {
  // mkdtemp overwrites the trailing X's in place, so the string holds the real name afterwards.
  std::string pattern =
      (std::filesystem::temp_directory_path() / "tolvane-storage-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  path_ = pattern;
}

TempDir::~TempDir() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

json::Value doc(std::string_view text) {
  auto parsed = json::parse(text);
  if (!parsed.ok()) {
    std::fprintf(stderr, "bad fixture: %s\n", parsed.error().c_str());
    std::abort();
  }
  return std::move(*parsed);
}

// The ids refer to each other: the step names collection c1 and request r1, the flow maps c1 to
// environment e1, and activeId is r1. Rename an id everywhere it occurs.
json::Value minimal_workspace() {
  return doc(R"({
    "version": 1, "activeId": "r1",
    "variables": [{"id": "v1", "key": "host", "value": "example.test", "enabled": true}],
    "flows": [{
      "id": "f1", "name": "Smoke", "description": "", "failurePolicy": "stop",
      "variableScope": "persist", "environments": {"c1": "e1"},
      "steps": [{
        "id": "s1", "collectionId": "c1", "requestId": "r1", "name": "Get", "enabled": true,
        "breakpoint": false, "delayMs": 0,
        "assertions": [{"id": "a1", "target": "status", "name": "ok", "path": "",
                        "expected": "200", "enabled": true, "operator": "equals"}]
      }]
    }],
    "collections": [{
      "id": "c1", "name": "API", "variables": [],
      "environments": [{"id": "e1", "name": "Dev", "variables": []}],
      "folders": [{"path": "Users", "variables": []}],
      "requests": [{
        "id": "r1", "name": "Get", "method": "GET", "url": "https://example.test/get",
        "headers": [], "query": [], "body": "", "bodyType": "none", "folder": "",
        "timeout": 30,
        "responseBindings": [{"id": "b1", "pointer": "/id", "variable": "id", "enabled": true}],
        "multipart": [{"id": "m1", "key": "k", "value": "v", "enabled": true, "type": "text"}]
      }]
    }]
  })");
}

std::string read_bytes(const std::filesystem::path& path) {
  // Opened at the end so that tellg gives the size, then rewound to read. A file that cannot be
  // opened gives the same empty string as an empty one.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return {};
  std::string bytes(static_cast<std::size_t>(in.tellg()), '\0');
  in.seekg(0);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

void write_bytes(const std::filesystem::path& path, std::string_view bytes) {
  // Replaces the earlier content; the explicit length keeps zero bytes in the data.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

mode_t mode_of(const std::filesystem::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return 0;
  // Drops the file type but keeps the setuid, setgid and sticky bits: 0100600 gives 0600. A failed
  // stat gives 0.
  return info.st_mode & 07777;
}

}  // namespace storagetest
