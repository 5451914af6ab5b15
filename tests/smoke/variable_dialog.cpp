/*
 * Works the variables table by running scripts inside the page. Adding a row and pressing its lock
 * are separate calls, linked only by the page itself: press_lock acts on whichever row is last, so
 * it must follow the add_plain_variable call whose row it is meant for.
 */
#include "variable_dialog.h"

#include "json/value.h"

namespace smoke {
namespace {

// A field set as typing sets it, and waiting for an element.
const std::string kPageHelpers =
    "const type = (field, text) => {"
    "  Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(field, text);"
    "  field.dispatchEvent(new Event('input', { bubbles: true }));"
    "};"
    "const lastRow = () => [...document.querySelectorAll('.variable-row')].pop();" +
    std::string(kPageUntil);

}  // namespace

// Counts the rows before the click and waits for more, so with 2 rows it goes on once a third
// exists and lastRow() picks the new one. The row's first input is skipped; the second and third
// take the name and value.
bool add_plain_variable(Desktop& app, std::string_view name, std::string_view value) {
  const json::Value added = app.js(
      kPageHelpers +
      "await until(() => document.querySelector('.statusbar'));"
      "if (!document.querySelector('[role=dialog] .variable-table')) {"
      "  const opener = [...document.querySelectorAll('button')].find((b) =>"
      "    /^\\s*(Variables|Değişkenler)/.test(b.textContent));"
      "  if (!opener) return false;"
      "  opener.click();"
      "}"
      "const rows = document.querySelectorAll('.variable-row').length;"
      "const add = await until(() => document.querySelector('[role=dialog] .variable-table > "
      "button'));"
      "add.click();"
      "await until(() => document.querySelectorAll('.variable-row').length > rows);"
      "const [, nameField, valueField] = lastRow().querySelectorAll('input');"
      "type(nameField, " +
      js_string(name) +
      ");"
      "type(valueField, " +
      js_string(value) +
      ");"
      "return true;");
  return added.is_bool() && added.as_bool();
}

// The row is captured before the click, so the held icon counts only on that row, while an error
// is looked for in the whole table.
LockOutcome press_lock(Desktop& app) {
  const json::Value outcome =
      app.js(kPageHelpers +
                 "const row = lastRow();"
                 "row.querySelectorAll('button')[0].click();"
                 "return await until(() => {"
                 "  if (row.querySelector('.secure-icon')) return { held: true };"
                 "  const error = document.querySelector('.variable-table .error-banner');"
                 "  return error ? { error: error.textContent } : null;"
                 "});",
             milliseconds(15000));
  // A result that is not an object leaves the defaults: not held, no error.
  LockOutcome result;
  if (!outcome.is_object()) return result;
  const json::Value* held = outcome.as_object().find("held");
  const json::Value* error = outcome.as_object().find("error");
  result.held = held != nullptr && held->is_bool() && held->as_bool();
  if (error != nullptr && error->is_string()) result.error = error->as_string();
  return result;
}

}  // namespace smoke
