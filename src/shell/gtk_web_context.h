// The web engine's context for the window: where the engine keeps its files, and the custom
// scheme that serves the embedded interface.
#pragma once

#include <webkit2/webkit2.h>

#include <string>

#include "support/result.h"

namespace shell {

// A web context whose engine keeps its data in the application's data folder and its cache in
// the application's cache folder (each in its "webkit" folder, made owner-only here), never in
// the toolkit's default folders named after the program. It serves the embedded interface on
// the shell's scheme, registered as secure and CORS-enabled, with `csp` as the
// Content-Security-Policy of HTML documents; `csp` must outlive the context. The caller owns the
// context.
tolvane::Result<WebKitWebContext*> interface_web_context(const std::string& identifier,
                                                         const std::string& csp);

}  // namespace shell
