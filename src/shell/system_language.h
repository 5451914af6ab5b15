// The system's language as the web engine gives it to the interface (navigator.language, from
// which the interface takes its first language): the language of the locale the toolkit set up for
// character handling, where "C" and "POSIX" stand for English. The native texts shown before the
// interface (a failed start) are in it too, the system's own reasons included.
#pragma once

#include <string>
#include <string_view>

namespace shell {

// Whether the locale named `locale`, as setlocale names it ("tr_TR.UTF-8", "C"), is Turkish: its
// language, the part before any territory, codeset or modifier, is "tr" in any case.
bool turkish_locale(std::string_view locale);

// Whether the system language is Turkish: the locale this process set up for character handling
// (the toolkit sets it up from the environment as it starts) is Turkish.
bool turkish_system();

// `text` followed by the system's reason for `error` (an errno value) in brackets, in the system
// language: the system's Turkish text where the system language is Turkish and the system has it
// (its message catalogue installed), the English text otherwise, whatever the locale of messages.
std::string with_system_reason(std::string text, int error);

}  // namespace shell
