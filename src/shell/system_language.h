// The system's language as the web engine gives it to the interface (navigator.language, from
// which the interface takes its first language): the language of the locale the toolkit set up for
// character handling, where "C" and "POSIX" stand for English.
#pragma once

#include <string_view>

namespace shell {

// Whether the locale named `locale`, as setlocale names it ("tr_TR.UTF-8", "C"), is Turkish: its
// language, the part before any territory, codeset or modifier, is "tr" in any case.
bool turkish_locale(std::string_view locale);

}  // namespace shell
