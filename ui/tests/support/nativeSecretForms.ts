// Asks the history's own list of secret forms (the build's `secret-forms` program) for values
// given in a test, so that the interface's list is held to it. The program is taken from
// TOLVANE_SECRET_FORMS, else from the repository's build folder.
import { execFileSync } from "node:child_process";
import { nativeProgram } from "./nativeProgram";

export interface NativeForm {
  text: string;
  // One digit per UTF-8 byte of the text: "1" where an ASCII letter may stand in either case.
  anyCase: string;
}

// The forms of each value, in the order given.
export function nativeSecretForms(values: readonly string[]): NativeForm[][] {
  const program = nativeProgram("secret-forms", "tests/history", "TOLVANE_SECRET_FORMS");
  const output = execFileSync(program, values, { encoding: "utf8" });
  return output
    .split("\n")
    .filter((line) => line !== "")
    .map((line) => JSON.parse(line) as NativeForm[]);
}
