// The load: the main file, read, parsed and checked; a missing main file is a first start only
// when there is no backup either. Nothing is written.
#include <cerrno>
#include <string>

#include "storage/commands.h"
#include "storage/file_access.h"
#include "storage/file_descriptor.h"
#include "storage/validate.h"
#include "storage/whole_document.h"
#include "storage/workspace_files.h"
#include "support/utf8.h"

namespace storage {
namespace {

tolvane::Error unreadable(const std::string& detail) {
  return tolvane::fail("Proje okunamadı: " + detail);
}

tolvane::Result<json::Value> missing_main_file(const WorkspaceFiles& files) {
  if (file_exists(files.backup)) {
    return tolvane::fail(
        "Ana kayıt dosyası bulunamadı; Ayarlar → Önceki yedeği kurtar seçeneğini kullanın.");
  }
  return json::Value(nullptr);  // first start
}

}  // namespace

tolvane::Result<json::Value> load_workspace(const std::filesystem::path& data_directory) {
  const WorkspaceFiles files(data_directory);
  auto bytes = read_file(files.main);
  if (!bytes.ok()) return unreadable(bytes.error());
  if (!bytes->has_value()) return missing_main_file(files);
  // Bytes that are not UTF-8 are a read failure, reported with the system's text for them.
  if (!tolvane::is_utf8(**bytes)) return unreadable(error_text(EILSEQ));
  auto document = read_whole_document(**bytes);
  if (!document.ok()) {
    return tolvane::fail(
        "Proje dosyası bozuk. Ayarlardan önceki yedeği kurtarabilirsiniz; üzerine yazılmadı.");
  }
  if (auto valid = validate(*document); !valid.ok()) return tolvane::fail(valid.error());
  return std::move(*document);
}

}  // namespace storage
