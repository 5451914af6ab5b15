/*
 * A worker thread's dialog request is posted to the main thread, and the worker blocks on a future
 * until the answer arrives. The two sides share a DialogAnswer, which run also lists in waiting_
 * so that close can answer it when no dialog will. Whichever answer comes first counts, and a
 * later one is dropped. FileDialogs must be enabled before run can show anything.
 */
#include "shell/gtk_dialogs.h"

#include <future>
#include <utility>

#include "shell/gtk_impl.h"
#include "shell/gtk_main_thread.h"
#include "shell/gtk_probe_hooks.h"

namespace shell {

// The answer a dialog's caller waits for, given once: by the dialog, or as cancelled when the
// event loop ends first.
class DialogAnswer {
 public:
  std::future<std::optional<ChosenFile>> future() { return promise_.get_future(); }
  void give(std::optional<ChosenFile> chosen) {
    std::lock_guard lock(mutex_);
    // A second set_value on the promise would throw, so a response arriving after close has
    // cancelled the wait ends here.
    if (given_) return;
    given_ = true;
    promise_.set_value(std::move(chosen));
  }

 private:
  std::mutex mutex_;
  bool given_ = false;
  std::promise<std::optional<ChosenFile>> promise_;
};

namespace {

using AnswerHolder = std::shared_ptr<DialogAnswer>;

void on_dialog_response(GtkNativeDialog* self, gint response, gpointer data) {
  const AnswerHolder& answer = *static_cast<AnswerHolder*>(data);
  std::optional<ChosenFile> chosen;
  // Any other response leaves `chosen` empty, which the caller reads as cancelled.
  if (response == GTK_RESPONSE_ACCEPT) {
    GFile* file = gtk_file_chooser_get_file(GTK_FILE_CHOOSER(self));
    if (file != nullptr) {
      // A location without a local path is passed on as its URI, with the flag false.
      if (gchar* path = g_file_get_path(file)) {
        chosen = ChosenFile{path, true};
        g_free(path);
      } else if (gchar* uri = g_file_get_uri(file)) {
        chosen = ChosenFile{uri, false};
        g_free(uri);
      }
      g_object_unref(file);
    }
  }
  guarded("file dialog", [&] { answer->give(std::move(chosen)); });
  g_object_unref(self);
}

void free_answer_holder(gpointer data, GClosure*) {
  delete static_cast<AnswerHolder*>(data);
}

}  // namespace

// Written without mutex_, so this has to come before workers call run.
void FileDialogs::enable(std::thread::id main_thread, ParentWindow parent) {
  enabled_ = true;
  main_thread_ = main_thread;
  parent_ = std::move(parent);
}

tolvane::Result<std::optional<ChosenFile>> FileDialogs::run(bool save, std::string suggested) {
  if (!enabled_) return tolvane::fail("File dialogs are not enabled");
  // Waiting here would block the very loop that has to show the dialog and deliver its response.
  if (std::this_thread::get_id() == main_thread_) {
    return tolvane::fail("A file dialog cannot be waited for on the main thread");
  }
  auto done = std::make_shared<DialogAnswer>();
  auto answer = done->future();
  {
    std::lock_guard lock(mutex_);
    // Checked under the same lock as the push: either close finds this caller in the list, or the
    // caller sees closed_.
    if (closed_) return std::optional<ChosenFile>();
    waiting_.push_back(done);
  }
  on_main_thread([this, save, suggested = std::move(suggested), done] {
#ifdef TOLVANE_SHELL_PROBE
    if (auto answer = save ? take_probe_save_answer() : take_probe_open_answer()) {
      done->give(ChosenFile{std::move(*answer), true});
      return;
    }
#endif
    GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
        nullptr, parent_(), save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN,
        nullptr, nullptr);
    gtk_file_chooser_set_local_only(GTK_FILE_CHOOSER(dialog), FALSE);
    if (save) {
      gtk_file_chooser_set_do_overwrite_confirmation(GTK_FILE_CHOOSER(dialog), TRUE);
      gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(dialog), suggested.c_str());
    }
    // The signal connection owns this holder, so the answer outlives a run that close has already
    // ended.
    auto* holder = new AnswerHolder(done);
    g_signal_connect_data(dialog, "response", G_CALLBACK(&on_dialog_response), holder,
                          &free_answer_holder, GConnectFlags{});
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
  });
  // Waits without mutex_, which close needs in order to answer.
  auto chosen = answer.get();
  std::lock_guard lock(mutex_);
  std::erase(waiting_, done);
  return chosen;
}

void FileDialogs::close() {
  std::lock_guard lock(mutex_);
  closed_ = true;
  // Woken callers need mutex_ to erase their entries, so the list stays unchanged during this
  // loop.
  for (const auto& waiting : waiting_) waiting->give(std::nullopt);
}

tolvane::Result<std::optional<ChosenFile>> App::open_file_dialog() {
  return impl_->dialogs.run(false, {});
}

tolvane::Result<std::optional<ChosenFile>> App::save_file_dialog(
    const std::string& suggested_name) {
  return impl_->dialogs.run(true, suggested_name);
}

}  // namespace shell
