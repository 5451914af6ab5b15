#include "shell/system_language.h"

namespace shell {

bool turkish_locale(std::string_view locale) {
  const std::string_view language = locale.substr(0, locale.find_first_of("_.@"));
  return language.size() == 2 && (language[0] == 't' || language[0] == 'T') &&
         (language[1] == 'r' || language[1] == 'R');
}

}  // namespace shell
