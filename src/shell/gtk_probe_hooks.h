// Where the smoke test's driver (tests/smoke/probe.cpp) joins the window. Only the probe build
// (tolvane-api-probe) compiles the shell with TOLVANE_SHELL_PROBE, calls these and links the
// driver's definitions of them; the application binary has neither the calls nor the driver.
#pragma once

#include <gtk/gtk.h>

#include <optional>
#include <string>

#include "shell/shell.h"

namespace shell {

// The window, its web view and its menu bar, once made and before the interface loads.
void attach_probe(GtkWidget* window, GtkWidget* view, GtkWidget* menubar);

// The path the driver set for the next open-file or save dialog to answer with, taken once; the
// dialog is then not shown (a test cannot drive the toolkit's own file chooser).
std::optional<std::string> take_probe_open_answer();
std::optional<std::string> take_probe_save_answer();

// The message dialog of a failed start, before it is shown: the driver reports its texts once
// it is on the screen.
void probe_start_failure(GtkWidget* dialog);

// Lets a test point the update service at a release server of its own and name the running
// version; without the test's settings the built-in values stay.
void probe_update_settings(Settings& settings);

}  // namespace shell
