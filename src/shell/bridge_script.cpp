/*
 * Supplies the JavaScript that joins the page to the native shell, as two fixed sources to inject
 * and small scripts built for evaluation. A page call gets a number, waits in the `pending` map
 * and is posted as JSON text; the native answer carries the same number, which `settle` uses to
 * finish the right promise. In the other direction, event_script and close_request_script produce
 * text that calls the native-side object the bridge defines, so the bridge must have run in the
 * document before an event can be delivered.
 */
#include "shell/bridge_script.h"

#include <string>

#include "json/writer.h"

namespace shell {

std::string_view bridge_script() {
  // An entry leaves `pending` before its reply is parsed, so each promise settles once, even when
  // the text is malformed. Call 7 accepts only a reply whose id is the number 7. invokeJson
  // splices text: `{"id":7,"name":"put"}` loses its last brace and gains `,"args":[1]}`, which
  // spares the page a parse of a large document. Listeners are wrapped in an entry object, so one
  // function registered twice is called twice and each unlisten removes its own registration.
  // Delivery walks a copy of the set, so handlers may register or unregister meanwhile.
  static constexpr std::string_view kSource = R"js((() => {
  "use strict";
  const handlers = window.webkit && window.webkit.messageHandlers;
  const channel = handlers && handlers.tolvane;
  if (!channel || window.__TOLVANE_SHELL__) return;
  const post = channel.postMessage.bind(channel);
  const listeners = new Map();
  const closeHandlers = new Set();
  const pending = new Map();
  let nextId = 1;
  const messageOf = (error) =>
    error && typeof error.message === "string" ? error.message : String(error);
  const settle = (id, text) => {
    const entry = pending.get(id);
    if (!entry) return;
    pending.delete(id);
    let reply;
    try {
      reply = JSON.parse(text);
    } catch (error) {
      entry.reject(messageOf(error));
      return;
    }
    if (reply === null || typeof reply !== "object" || reply.id !== id) {
      entry.reject("Invalid reply from the shell");
    } else if (Object.prototype.hasOwnProperty.call(reply, "error")) {
      entry.reject(String(reply.error));
    } else {
      entry.resolve(reply.ok);
    }
  };
  const send = (id, text, resolve, reject) => {
    pending.set(id, { resolve, reject });
    post(text).then(
      (reply) => settle(id, reply),
      (error) => {
        if (!pending.has(id)) return;
        pending.delete(id);
        reject(messageOf(error));
      },
    );
  };
  const invoke = (name, args) =>
    new Promise((resolve, reject) => {
      const id = nextId++;
      let text;
      try {
        text = JSON.stringify({ id, name: String(name), args: args === undefined ? {} : args });
      } catch (error) {
        reject(messageOf(error));
        return;
      }
      send(id, text, resolve, reject);
    });
  // The same call with its arguments already written as JSON text, for documents the page writes
  // in pieces; the text must be one JSON value, which the native side reads and checks.
  const invokeJson = (name, argsJson) =>
    new Promise((resolve, reject) => {
      const id = nextId++;
      const head = JSON.stringify({ id, name: String(name) });
      send(id, head.slice(0, -1) + ',"args":' + String(argsJson) + "}", resolve, reject);
    });
  const listen = (event, handler) => {
    const key = String(event);
    if (!listeners.has(key)) listeners.set(key, new Set());
    const entry = { handler };
    listeners.get(key).add(entry);
    return () => {
      const set = listeners.get(key);
      if (set) set.delete(entry);
    };
  };
  const onCloseRequested = (handler) => {
    const entry = { handler };
    closeHandlers.add(entry);
    return () => {
      closeHandlers.delete(entry);
    };
  };
  // Calls each listener of `event`; what each returned, or nothing for none.
  const callListeners = (event, payload) => {
    const set = listeners.get(String(event));
    if (!set) return null;
    return [...set].map((entry) => {
      try {
        return entry.handler(payload);
      } catch (error) {
        console.error(error);
        return undefined;
      }
    });
  };
  const deliver = (event, payload) => {
    const results = callListeners(event, payload);
    return results ? results.length : 0;
  };
  // The same, for listeners that finish later: resolves once every one has.
  const deliverAndWait = async (event, payload) => {
    const results = callListeners(event, payload);
    if (!results) return 0;
    await Promise.allSettled(results);
    return results.length;
  };
  const closeRequested = () => {
    if (closeHandlers.size === 0) return false;
    for (const entry of [...closeHandlers]) {
      try {
        entry.handler();
      } catch (error) {
        console.error(error);
      }
    }
    return true;
  };
  const fixed = (value) => ({ value, writable: false, configurable: false, enumerable: false });
  Object.defineProperty(
    window,
    "__TOLVANE_SHELL__",
    fixed(Object.freeze({ desktop: true, invoke, invokeJson, listen, onCloseRequested })),
  );
  Object.defineProperty(
    window,
    "__TOLVANE_SHELL_NATIVE__",
    fixed(Object.freeze({ deliver, deliverAndWait, closeRequested })),
  );
})();
)js";
  return kSource;
}

// Listens on the window in the capture phase, so a page element that stops propagation further
// down does not hide the input. A press at time 500 posts "button" from its pointerdown, and the
// mousedown also stamped 500 is skipped; a second button pressed at 620 raises only a mousedown,
// matches nothing and is posted. Events created by page scripts fail the isTrusted test.
std::string_view input_report_script() {
  // A mouse press reaches the page as a pointer down and then a mouse down, one native event
  // with one time stamp; a pressed pointer's further buttons, and presses whose pointer down was
  // cancelled, only as a mouse down. Each native event is reported once.
  static constexpr std::string_view kSource = R"js((() => {
  "use strict";
  const handlers = window.webkit && window.webkit.messageHandlers;
  const channel = handlers && handlers.tolvaneInput;
  if (!channel) return;
  const post = channel.postMessage.bind(channel);
  let lastPointer = null;
  const onKey = (event) => {
    if (event.isTrusted) post("key");
  };
  const onPointer = (event) => {
    if (!event.isTrusted || event.pointerType !== "mouse") return;
    lastPointer = { down: event.type === "pointerdown", at: event.timeStamp };
    post("button");
  };
  const onMouse = (event) => {
    if (!event.isTrusted) return;
    const down = event.type === "mousedown";
    if (lastPointer && lastPointer.down === down && lastPointer.at === event.timeStamp) return;
    post("button");
  };
  window.addEventListener("keydown", onKey, true);
  window.addEventListener("pointerdown", onPointer, true);
  window.addEventListener("pointerup", onPointer, true);
  window.addEventListener("mousedown", onMouse, true);
  window.addEventListener("mouseup", onMouse, true);
})();
)js";
  return kSource;
}

std::string event_script(std::string_view event) {
  return event_script(event, json::Value());
}

std::string event_script(std::string_view event, const json::Value& payload) {
  std::string script = "window.__TOLVANE_SHELL_NATIVE__.deliver(";
  json::append_quoted(script, event);
  // Null needs no parsing, so it is written directly as a literal.
  if (payload.is_null()) {
    script += ", null);";
  } else {
    script += ", JSON.parse(";
    // The payload is encoded twice, first as JSON and then as a string literal holding that JSON:
    // `{"n":1}` becomes `JSON.parse("{\"n\":1}")`. Pasted in as an object literal instead, a
    // "__proto__" key would set the prototype rather than a property.
    json::append_quoted(script, json::write_compact(payload));
    script += "));";
  }
  return script;
}

std::string_view close_request_script() {
  // The test for the native object makes the script yield false, not throw, in a document without
  // the bridge; raise_close_request then turns the close into an exit request. A handler that
  // throws still counts as having taken the request.
  return "window.__TOLVANE_SHELL_NATIVE__ ? window.__TOLVANE_SHELL_NATIVE__.closeRequested() : "
         "false;";
}

}  // namespace shell
