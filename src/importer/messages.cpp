/*
 * Builds the failure text that needs the status number put into it at run time.
 */
#include "importer/messages.h"

namespace importer {

std::string status_message(long status) {
  return "Sunucu HTTP " + std::to_string(status) +
         " döndürdü. Doğrudan erişilebilen bir dosya adresi kullanın; oturum açma gerektiren "
         "paylaşım bağlantıları desteklenmiyor.";
}

}  // namespace importer
