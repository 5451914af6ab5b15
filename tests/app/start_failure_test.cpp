// The message of a failed start: the shell's error after "Uygulama başlatılamadı", and in English
// the known phrases translated while the folder and the system's reason stay as they are.
#include "app/start_failure.h"

#include <gtest/gtest.h>

namespace {

TEST(StartFailure, TheShellsErrorInBothLanguages) {
  struct Case {
    const char* error;
    const char* english;
  };
  const Case cases[] = {
      {"Uygulama veri klasörü oluşturulamadı: /home/ada/.local/share/app.tolvane.api",
       "The application could not be started: The application data folder could not be created: "
       "/home/ada/.local/share/app.tolvane.api"},
      {"Uygulama veri klasörü açılamadı: /data/app (Too many open files)",
       "The application could not be started: The application data folder could not be opened: "
       "/data/app (Too many open files)"},
      {"Uygulama veri klasörü kilitlenemedi: /data/app (No locks available)",
       "The application could not be started: The application data folder could not be locked: "
       "/data/app (No locks available)"},
      {"ekran açılamadı", "The application could not be started: no display could be opened"},
      // A folder named like a phrase is a folder.
      {"Uygulama veri klasörü oluşturulamadı: Uygulama veri klasörü açılamadı",
       "The application could not be started: The application data folder could not be created: "
       "The application data folder could not be opened"},
      {"Uygulama veri klasörü oluşturulamadı: /tmp/Uygulama veri klasörü açılamadı: x",
       "The application could not be started: The application data folder could not be created: "
       "/tmp/Uygulama veri klasörü açılamadı: x"},
      // A phrase only where a phrase may stand: at the start, followed by ": " or the end.
      {"Uygulama veri klasörü oluşturulamadıx",
       "The application could not be started: "
       "Uygulama veri klasörü oluşturulamadıx"},
      {"the command channel could not be registered",
       "The application could not be started: the command channel could not be registered"},
  };
  for (const Case& c : cases) {
    const app::StartFailure failure = app::start_failure(c.error);
    EXPECT_EQ(failure.turkish, std::string("Uygulama başlatılamadı: ") + c.error);
    EXPECT_EQ(failure.english, c.english) << c.error;
  }
}

}  // namespace
