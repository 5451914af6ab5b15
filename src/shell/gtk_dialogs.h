// The toolkit's open-file and save dialogs for callers on worker threads: each call shows its
// dialog on the main thread and waits for the answer. When the event loop ends, nothing would
// answer any more: every caller still waiting is answered as cancelled, and later callers are at
// once.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "shell/shell.h"
#include "support/result.h"

namespace shell {

class DialogAnswer;

class FileDialogs {
 public:
  // The window a dialog belongs to, asked on the main thread as the dialog opens; null for none.
  using ParentWindow = std::function<GtkWindow*()>;

  // Until enabled every call fails. `main_thread` runs the event loop and may not wait for a
  // dialog.
  void enable(std::thread::id main_thread, ParentWindow parent);

  // Shows an open-file dialog, or a save dialog proposing `suggested_name` and confirming an
  // overwrite, and waits for it: the chosen location, nothing when cancelled.
  tolvane::Result<std::optional<ChosenFile>> run(bool save, std::string suggested_name);

  // The event loop has ended: answers every waiting caller, and every later one, as cancelled.
  void close();

 private:
  bool enabled_ = false;
  std::thread::id main_thread_;
  ParentWindow parent_;
  std::mutex mutex_;
  bool closed_ = false;
  std::vector<std::shared_ptr<DialogAnswer>> waiting_;
};

}  // namespace shell
