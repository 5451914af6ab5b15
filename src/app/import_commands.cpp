#include "app/import_commands.h"

#include <asio/post.hpp>
#include <asio/steady_timer.hpp>
#include <asio/strand.hpp>
#include <asio/system_executor.hpp>
#include <exception>
#include <memory>

#include "importer/messages.h"

namespace app {
namespace {

using Outcome = tolvane::Result<importer::ImportDocument>;

// One call waiting for the first of its download and its deadline; both answer on the strand.
// The strand is not the download pool's: the deadline must fire even while every one of its
// threads is taken, this call's own download included.
struct Pending {
  using Strand = asio::strand<asio::system_executor>;

  Pending(Strand strand, shell::Reply reply, std::chrono::steady_clock::time_point deadline)
      : strand(strand), timer(strand, deadline), deadline(deadline), reply(std::move(reply)) {}

  // The download's own 30 s limit ends a stalled body at about the deadline too; whichever
  // reaches the strand first, a call past its deadline answers as timed out.
  void downloaded(const Outcome& outcome) {
    if (std::chrono::steady_clock::now() >= deadline) {
      finish(tolvane::fail(importer::kTimedOut));
    } else {
      finish(outcome);
    }
  }

  void finish(const Outcome& outcome) {
    if (reply.answered()) return;
    timer.cancel();
    if (outcome) {
      reply.resolve_json(importer::write_compact(*outcome));  // text before filename
    } else {
      reply.reject(outcome.error());
    }
  }

  Strand strand;
  asio::steady_timer timer;
  std::chrono::steady_clock::time_point deadline;
  shell::Reply reply;
};

Outcome download(const std::string& address, const importer::ClientSettings& client) {
  try {
    return importer::download_import(address, importer::kImportLimit, client);
  } catch (const std::exception&) {
    return tolvane::fail(importer::kNotCompleted);
  }
}

void fetch_import_document(Invocation& call, asio::thread_pool& pool, const ImportTiming& timing) {
  const auto deadline = std::chrono::steady_clock::now() + timing.deadline;  // before all else
  auto pending = std::make_shared<Pending>(asio::make_strand(asio::system_executor()),
                                           std::move(call.reply), deadline);
  asio::post(pending->strand, [pending] {
    pending->timer.async_wait([pending](const std::error_code& error) {
      if (!error) pending->finish(tolvane::fail(importer::kTimedOut));
    });
  });
  // Nothing stops a download once it runs; when the deadline has answered, its result is dropped.
  asio::post(pool, [pending, address = call.args.text("url"), client = timing.client] {
    asio::post(pending->strand,
               [pending, outcome = download(address, client)] { pending->downloaded(outcome); });
  });
}

}  // namespace

std::map<std::string, Body, std::less<>> import_bodies(asio::thread_pool& blocking,
                                                       ImportTiming timing) {
  std::map<std::string, Body, std::less<>> bodies;
  bodies["fetch_import_document"] = [&blocking, timing](Invocation& call) {
    fetch_import_document(call, blocking, timing);
  };
  return bodies;
}

}  // namespace app
