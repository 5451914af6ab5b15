#include "shell/system_language.h"

#include <locale.h>
#include <string.h>

#include <clocale>

namespace shell {
namespace {

// The system's text for `error` in the language of the locale `name`, when it has one. The text
// is in UTF-8, as the rest of the message, whatever the locale's own codeset.
std::string localised_reason(int error, const char* name) {
  const locale_t messages = ::newlocale(LC_MESSAGES_MASK, name, static_cast<locale_t>(0));
  if (messages == static_cast<locale_t>(0)) return {};
  const locale_t in_utf8 = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", messages);
  if (in_utf8 == static_cast<locale_t>(0)) {
    ::freelocale(messages);
    return {};
  }
  std::string text = ::strerror_l(error, in_utf8);
  ::freelocale(in_utf8);
  return text;
}

std::string english_reason(int error) {
  // The text itself, never a translation.
  const char* text = ::strerrordesc_np(error);
  return text != nullptr ? text : "error " + std::to_string(error);
}

}  // namespace

bool turkish_locale(std::string_view locale) {
  const std::string_view language = locale.substr(0, locale.find_first_of("_.@"));
  return language.size() == 2 && (language[0] == 't' || language[0] == 'T') &&
         (language[1] == 'r' || language[1] == 'R');
}

bool turkish_system() {
  const char* locale = std::setlocale(LC_CTYPE, nullptr);
  return locale != nullptr && turkish_locale(locale);
}

std::string with_system_reason(std::string text, int error) {
  std::string reason;
  if (turkish_system()) reason = localised_reason(error, std::setlocale(LC_CTYPE, nullptr));
  if (reason.empty()) reason = english_reason(error);
  return std::move(text) + " (" + reason + ")";
}

}  // namespace shell
