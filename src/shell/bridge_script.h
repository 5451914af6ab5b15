// The page side of the shell, injected into the interface document before any of its scripts
// runs: `window.__TOLVANE_SHELL__` = { desktop: true, invoke(name, args) → Promise (rejects
// with the plain message text), listen(event, handler) → unlisten, onCloseRequested(handler) →
// unregister }. Calls are promises keyed by id; replies arrive as JSON text and are parsed,
// never evaluated. The shell's own side, `window.__TOLVANE_SHELL_NATIVE__`, delivers events:
// deliver(event, payload), and deliverAndWait(event, payload), which resolves once every
// listener's returned promise has settled.
#pragma once

#include <string>
#include <string_view>

#include "json/value.h"

namespace shell {

// The name of the script-message handler the bridge posts calls to.
inline constexpr const char* kChannelName = "tolvane";

// The bridge's source text.
std::string_view bridge_script();

// The page script that reports each key down and each mouse button press and release the page
// takes (for the order of the user's input, input_order.h) to the script-message handler named
// kInputChannelName, with "key" or "button".
inline constexpr const char* kInputChannelName = "tolvaneInput";
std::string_view input_report_script();

// Script the shell evaluates in the page to deliver an event (null payload) to its listeners.
std::string event_script(std::string_view event);
// The same with a payload, handed over as JSON text that the page parses.
std::string event_script(std::string_view event, const json::Value& payload);

// Script the shell evaluates when the window is asked to close: true when the page took the
// request over, false when no page handler is registered.
std::string_view close_request_script();

}  // namespace shell
