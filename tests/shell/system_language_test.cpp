// The system language as the locale names it: Turkish by the locale's language alone, whatever
// its territory, codeset or modifier, as the interface takes it from the web engine.
#include "shell/system_language.h"

#include <gtest/gtest.h>

namespace {

TEST(TurkishLocale, ByTheLocalesLanguage) {
  const std::pair<const char*, bool> cases[] = {
      {"tr_TR.UTF-8", true}, {"tr_TR", true},        {"tr", true},      {"tr.UTF-8", true},
      {"tr_CY.UTF-8", true}, {"tr_TR@euro", true},   {"TR_tr", true},   {"C", false},
      {"C.UTF-8", false},    {"POSIX", false},       {"", false},       {"en_US.UTF-8", false},
      {"en_TR", false},      {"tk_TM.UTF-8", false}, {"trv_TW", false},
  };
  for (const auto& [locale, turkish] : cases) {
    EXPECT_EQ(shell::turkish_locale(locale), turkish) << locale;
  }
}

}  // namespace
