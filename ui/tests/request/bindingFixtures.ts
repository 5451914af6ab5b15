// Responses and bindings for the binding tests.
import type { ResponseOutput } from "../../src/core/commands";
import type { ResponseBinding } from "../../src/request/bindings";

export const jsonResponse = (
  body: string,
  extra: Partial<ResponseOutput> = {},
): ResponseOutput => ({
  status: 200,
  statusText: "OK",
  headers: [["content-type", "application/json"]],
  body,
  truncated: false,
  binary: false,
  ...extra,
});

export const binding = (
  variable: string,
  pointer: string,
  extra: Partial<ResponseBinding> = {},
): ResponseBinding => ({
  id: `b-${variable}-${pointer}`,
  pointer,
  variable,
  enabled: true,
  ...extra,
});
