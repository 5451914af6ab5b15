#include "vault/bounded_wait.h"

namespace vault::detail {
namespace {

// How long a cancelled call gets to end cleanly before it is left behind.
constexpr std::chrono::milliseconds kCancelGrace{500};

}  // namespace

// Where a call's result lands. A call left behind still owns its landing and frees it if it
// ever ends.
struct BoundedWait::Landing {
  GAsyncResult* result = nullptr;
  bool abandoned = false;

  static void land(GObject*, GAsyncResult* result, gpointer data) {
    auto* landing = static_cast<Landing*>(data);
    if (landing->abandoned) {
      delete landing;
      return;
    }
    landing->result = G_ASYNC_RESULT(g_object_ref(result));
  }
};

BoundedWait::BoundedWait(std::chrono::milliseconds limit)
    : context_(g_main_context_new()),
      cancellable_(g_cancellable_new()),
      deadline_(std::chrono::steady_clock::now() + limit) {
  g_main_context_push_thread_default(context_);
}

BoundedWait::~BoundedWait() {
  g_main_context_pop_thread_default(context_);
  g_object_unref(cancellable_);
  g_main_context_unref(context_);
}

Owned<GAsyncResult> BoundedWait::run(const Start& start) {
  auto* landing = new Landing;
  start(&Landing::land, landing);
  iterate_until(*landing, deadline_);
  if (landing->result == nullptr) {
    g_cancellable_cancel(cancellable_);
    iterate_until(*landing, std::chrono::steady_clock::now() + kCancelGrace);
  }
  if (landing->result == nullptr) {
    landing->abandoned = true;
    return nullptr;
  }
  Owned<GAsyncResult> result(landing->result);
  delete landing;
  return result;
}

void BoundedWait::iterate_until(const Landing& landing,
                                std::chrono::steady_clock::time_point until) {
  using std::chrono::ceil;
  using std::chrono::milliseconds;
  while (landing.result == nullptr) {
    const auto left = until - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero()) return;
    // A timer on the context wakes the iteration at the deadline when nothing else does.
    GSource* timer = g_timeout_source_new(static_cast<guint>(ceil<milliseconds>(left).count()));
    g_source_set_callback(
        timer, [](gpointer) -> gboolean { return G_SOURCE_REMOVE; }, nullptr, nullptr);
    g_source_attach(timer, context_);
    g_main_context_iteration(context_, TRUE);
    g_source_destroy(timer);
    g_source_unref(timer);
  }
}

}  // namespace vault::detail
