/*
 * Answers the page's updater commands. handle picks the method on the caller's thread, arguments
 * are checked there, and the slow part is posted to a one-thread pool together with the call's
 * reply. A successful check stores the offered update in the guarded map under a new rid, and
 * later calls find it by that rid. Queued work shares ownership of the entry, so release may drop
 * it from the map while a download still uses it.
 */
#include "shell/updater/service.h"

#include <asio/post.hpp>
#include <asio/thread_pool.hpp>

#include "shell/updater/failure.h"

namespace updater {
namespace {

constexpr std::string_view kCheck = "plugin:updater|check";
constexpr std::string_view kDownload = "plugin:updater|download";
constexpr std::string_view kInstall = "plugin:updater|install";
constexpr std::string_view kDownloadAndInstall = "plugin:updater|download_and_install";
constexpr std::string_view kRelease = "plugin:resources|close";

std::string argument_error(std::string_view command, std::string_view key,
                           std::string_view expected = "a non-negative integer") {
  return "invalid args `" + std::string(key) + "` for command `" + std::string(command) +
         "`: expected " + std::string(expected);
}

// The integer argument `key`: absent gives nothing, anything but a whole number fails.
tolvane::Result<std::optional<std::uint64_t>> integer_arg(const shell::Call& call,
                                                          std::string_view key) {
  // Arguments that are not an object count as absent, and so does an explicit null.
  const json::Value* value = call.args.is_object() ? call.args.as_object().find(key) : nullptr;
  if (value == nullptr || value->is_null()) return std::optional<std::uint64_t>();
  auto number = value->is_number() ? value->as_u64() : std::nullopt;
  if (!number) return tolvane::fail(argument_error(call.name, key));
  return std::optional<std::uint64_t>(*number);
}

// The result has two layers: the outer one fails for a malformed value, the inner one is empty for
// an absent one. Both end in the same message here, since rid is required.
tolvane::Result<std::uint64_t> rid_arg(const shell::Call& call) {
  auto rid = integer_arg(call, "rid");
  if (!rid) return tolvane::fail(rid.error());
  if (!*rid) return tolvane::fail(argument_error(call.name, "rid"));
  return **rid;
}

json::Value offered(std::uint64_t rid, const Update& update) {
  json::Object object;
  object.set("rid", json::Value::from_u64(rid));
  object.set("version", update.version);
  object.set("currentVersion", update.current_version);
  object.set("date", update.date.empty() ? json::Value() : json::Value(update.date));
  object.set("notes", update.notes);
  return object;
}

json::Value progress_event(std::uint64_t rid, std::string_view event) {
  json::Object object;
  object.set("rid", json::Value::from_u64(rid));
  object.set("event", event);
  return object;
}

}  // namespace

// When create fails, updater_ stays empty and the reason is kept in unavailable_, which handle
// then gives as the answer to each of its commands.
Service::Service(Settings settings, Emit emit)
    : emit_(std::move(emit)), worker_(std::make_unique<asio::thread_pool>(1)) {
  auto created = Updater::create(std::move(settings));
  if (created) {
    updater_.emplace(std::move(*created));
  } else {
    unavailable_ = message(Failure::Unavailable) + ": " + created.error();
  }
}

Service::~Service() {
  // join also waits for work still queued, so the flag is raised first: checks and downloads get
  // it as their cancel flag. An install is not given the flag and is waited for.
  stopping_ = true;
  worker_->join();
}

bool Service::handle(shell::Call& call) {
  const std::string_view name = call.name;
  // The name is tested before updater_, so a call for another service returns false even when this
  // one is unavailable.
  if (name != kCheck && name != kDownload && name != kInstall && name != kDownloadAndInstall &&
      name != kRelease) {
    return false;
  }
  if (!updater_) {
    call.reply.reject(unavailable_);
  } else if (name == kCheck) {
    check(call);
  } else if (name == kDownload || name == kDownloadAndInstall) {
    download(call, name == kDownloadAndInstall);
  } else if (name == kInstall) {
    install(call);
  } else {
    release(call);
  }
  return true;
}

// Work holds the call's reply, so it is move-only.
template <class Work>
void Service::run(Work work) {
  // A single thread runs the work in the order it was posted: an install posted after a download
  // of the same rid finds that download finished.
  asio::post(*worker_, std::move(work));
}

std::shared_ptr<Service::Entry> Service::named_entry(shell::Call& call) {
  auto rid = rid_arg(call);
  if (!rid) {
    call.reply.reject(rid.error());
    return nullptr;
  }
  // The pointer is copied under the lock, which is released before any slow work begins. If the
  // lock cannot be had, held stays null and the call is rejected like one with an unknown rid.
  std::shared_ptr<Entry> held;
  if (auto locked = entries_.lock()) {
    auto found = (*locked)->find(*rid);
    if (found != (*locked)->end()) held = found->second;
  }
  if (!held) call.reply.reject(message(Failure::UnknownUpdate));
  return held;
}

void Service::check(shell::Call& call) {
  auto timeout = integer_arg(call, "timeout");
  if (!timeout) return call.reply.reject(timeout.error());
  // A time-out of 0 (or one past the clock's range) would leave the check without a deadline.
  constexpr auto kLongest = static_cast<std::uint64_t>(std::chrono::milliseconds::max().count());
  if (*timeout && (**timeout == 0 || **timeout > kLongest)) {
    return call.reply.reject(
        argument_error(call.name, "timeout", "a positive number of milliseconds"));
  }
  const std::chrono::milliseconds limit =
      *timeout ? std::chrono::milliseconds(**timeout) : kDefaultCheckTimeout;
  // The work owns the reply from here on, so handle returns before the page has its answer.
  run([this, limit, reply = std::move(call.reply)]() mutable {
    auto found = updater_->check(limit, &stopping_);
    if (!found) return reply.reject(found.error());
    // An empty optional is a successful check without an update, answered with null and no rid
    // used up.
    if (!*found) return reply.resolve(json::Value());
    const std::uint64_t rid = next_rid_++;
    auto held = std::make_shared<Entry>();
    held->rid = rid;
    held->update = std::move(**found);
    // Built before held is moved into the map, since the pointer is null after that.
    json::Value answer = offered(rid, held->update);
    auto locked = entries_.lock();
    if (!locked) return reply.reject(message(Failure::Unavailable));
    (*locked)->emplace(rid, std::move(held));
    // Resolved only after the entry is stored, so a download sent as soon as the page learns the
    // rid will find it.
    reply.resolve(answer);
  });
}

// Runs on the service's thread. The package is stored before "Finished" is sent, and a failed
// download sends no "Finished" and leaves a package from an earlier download in place.
tolvane::Result<void> Service::fetch_package(Entry& held) {
  const std::uint64_t rid = held.rid;
  DownloadProgress progress;
  progress.on_start = [this, rid](std::optional<std::uint64_t> length) {
    json::Value payload = progress_event(rid, "Started");
    payload.as_object().set("contentLength",
                            length ? json::Value::from_u64(*length) : json::Value());
    emit_(kDownloadEvent, payload);
  };
  progress.on_chunk = [this, rid](std::size_t length) {
    json::Value payload = progress_event(rid, "Progress");
    payload.as_object().set("chunkLength", json::Value::from_u64(length));
    emit_(kDownloadEvent, payload);
  };
  auto package = updater_->download(held.update, progress, &stopping_);
  if (!package) return tolvane::fail(package.error());
  held.package = std::move(*package);
  emit_(kDownloadEvent, progress_event(rid, "Finished"));
  return {};
}

// Needs an earlier successful download of the same entry. The package stays in the entry
// afterwards, so a failed install can be repeated without another download.
tolvane::Result<void> Service::install_package(const Entry& held) {
  if (!held.package) return fail(Failure::NotDownloaded);
  return updater_->install(held.update, *held.package);
}

void Service::download(shell::Call& call, bool install_after) {
  auto held = named_entry(call);
  if (!held) return;
  // Capturing held by value keeps the entry alive if the page releases the rid before this work
  // runs.
  run([this, held, install_after, reply = std::move(call.reply)]() mutable {
    auto done = fetch_package(*held);
    // A failed download skips the install, and its error is the one reported.
    if (done && install_after) done = install_package(*held);
    if (!done) return reply.reject(done.error());
    reply.resolve(json::Value());
  });
}

void Service::install(shell::Call& call) {
  auto held = named_entry(call);
  if (!held) return;
  run([this, held, reply = std::move(call.reply)]() mutable {
    auto done = install_package(*held);
    if (!done) return reply.reject(done.error());
    reply.resolve(json::Value());
  });
}

// Runs on the caller's thread and does not wait for queued work. erase returns the number of
// entries removed, so releasing rid 3 twice resolves the first time and is rejected the second.
void Service::release(shell::Call& call) {
  auto rid = rid_arg(call);
  if (!rid) return call.reply.reject(rid.error());
  auto locked = entries_.lock();
  if (!locked || (*locked)->erase(*rid) == 0) {
    return call.reply.reject(message(Failure::UnknownUpdate));
  }
  call.reply.resolve(json::Value());
}

}  // namespace updater
