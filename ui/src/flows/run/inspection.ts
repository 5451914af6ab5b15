// The copies of a step's request and response that a run keeps for the user to inspect. Bodies are
// cut to a bounded length so a long run holds bounded text; the tests of a step always see the
// full response before it is cut.
import type { ResponseOutput } from "../../core/commands";
import { cutAtCodePoint } from "../../core/textCut";
import type { RequestInput } from "../../request/assembly";
import type { InputSnapshot, ResponseSnapshot } from "../runState";

// UTF-16 code units kept of a body.
export const inspectionBodyLimit = 262_144;

export function inputSnapshot(input: RequestInput & { bodyTruncated?: boolean }): InputSnapshot {
  const { body } = input;
  const longer = typeof body === "string" && body.length > inspectionBodyLimit;
  return {
    ...input,
    headers: input.headers.map(([name, value]) => [name, value]),
    body: typeof body === "string" ? cutAtCodePoint(body, inspectionBodyLimit) : body,
    bodyTruncated: input.bodyTruncated === true || longer,
    multipart: input.multipart.map((part) => ({ ...part })),
    redactValues: [...input.redactValues],
    ...(input.redactPointers ? { redactPointers: [...input.redactPointers] } : {}),
  };
}

export function responseSnapshot(response: ResponseOutput): ResponseSnapshot {
  const { bodyBase64: _dropped, ...rest } = response;
  const { body } = rest;
  if (typeof body !== "string") return rest;
  return {
    ...rest,
    body: cutAtCodePoint(body, inspectionBodyLimit),
    truncated: rest.truncated === true || body.length > inspectionBodyLimit,
  };
}
