// The threads that carry the commands' blocking work: one bounded pool for each kind, so work
// of one kind that holds its threads for long waits only behind its own kind and never keeps
// another from its threads. A call beyond its pool's size queues there.
#pragma once

#include <asio/thread_pool.hpp>

namespace app {

struct BlockingPools {
  // Credential-store calls (get_secret, set_secret): short, each bounded by the store's wait
  // limit.
  asio::thread_pool credentials{2};
  // File dialogs (pick_upload, save_text_file, save_binary_file), each open until the user
  // closes it, and the file work that follows it.
  asio::thread_pool dialogs{2};
  // Import downloads (fetch_import_document), up to their 30 s limit each; a call waiting here
  // still ends at its own deadline.
  asio::thread_pool imports{4};
};

}  // namespace app
