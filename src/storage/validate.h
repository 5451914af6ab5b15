// The structural check of a workspace document. It guards the native side against a damaged or
// foreign file: it looks at the keys the rest of the system relies on, in a fixed order, and
// stops at the first failure with one fixed message. It never changes the document.
//
// `validate(document)` checks a whole document; `validate::rows` and `validate::auth` are the
// two rules it applies at many places (a key-value row list and an authentication setting).
// The function and the class share the name on purpose, as `stat` does in POSIX: a call finds
// the function, `validate::` finds the class, which only groups the two rules.
#pragma once

#include "json/value.h"
#include "support/result.h"

namespace storage {

struct validate {
  validate() = delete;

  // A key-value row list: an array whose every element has `id`, `key` and `value` strings, an
  // `enabled` boolean and a `secretRef` that is absent or a string. Null is not a list.
  static bool rows(const json::Value& value);

  // An authentication setting, `setting` being null when the key is absent (accepted).
  // Otherwise an object with `type` one of "none", "basic", "bearer", "apikey", "inherit" and
  // each of `username`, `password`, `token`, `key`, `value`, `credentialRef` absent or a string.
  static bool auth(const json::Value* setting);
};

// Nothing when `document` is a workspace the native side can rely on, else the message of the
// first failing check. Lengths count characters (Unicode scalar values), except the flow
// `environments` entries, which count UTF-8 bytes; every limit is inclusive.
tolvane::Result<void> validate(const json::Value& document);

}  // namespace storage
