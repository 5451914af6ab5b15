// The report of a start that failed or found the application running.
#include <gtk/gtk.h>

#include <cstdio>
#include <string>

#include "shell/gtk_probe_hooks.h"
#include "shell/shell.h"
#include "shell/system_language.h"

namespace shell {

void report_start_failure(std::string_view turkish, std::string_view english) {
  // The toolkit set up the locale from the environment as it started, before it opened the
  // display, as the web engine does.
  const std::string text(turkish_system() ? turkish : english);
  std::fprintf(stderr, "%s\n", text.c_str());
  std::fflush(stderr);
  if (gdk_display_get_default() == nullptr) return;
  GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR,
                                             GTK_BUTTONS_CLOSE, "%s", text.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), g_get_application_name());
#ifdef TOLVANE_SHELL_PROBE
  probe_start_failure(dialog);
#endif
  gtk_dialog_run(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
}

}  // namespace shell
