// The message dialog of a start that failed after the toolkit had opened the display.
#include <gtk/gtk.h>

#include <clocale>
#include <string>

#include "shell/gtk_probe_hooks.h"
#include "shell/shell.h"
#include "shell/system_language.h"

namespace shell {

void show_start_failure(std::string_view turkish, std::string_view english) {
  if (gdk_display_get_default() == nullptr) return;
  // The toolkit set the locale from the environment when it started, as the web engine does.
  const char* locale = std::setlocale(LC_CTYPE, nullptr);
  const std::string text(turkish_locale(locale != nullptr ? locale : "") ? turkish : english);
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
