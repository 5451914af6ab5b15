// Fake effects for the request runner: each step answers at once unless the test holds it.
import { vi } from "vitest";
import type { RequestContext, ResponseOutput } from "../../src/core/commands";
import type { Auth, KeyValueRow, SavedRequest } from "../../src/core/workspace";
import type { RequestInput } from "../../src/request/assembly";
import type { RunnerEffects } from "../../src/request/requestRunner";

export interface Gate<T> {
  promise: Promise<T>;
  resolve(value: T): void;
  reject(reason: unknown): void;
}

export function gate<T>(): Gate<T> {
  let resolve!: (value: T) => void;
  let reject!: (reason: unknown) => void;
  const promise = new Promise<T>((yes, no) => {
    resolve = yes;
    reject = no;
  });
  return { promise, resolve, reject };
}

export const inputFor = (request: SavedRequest): RequestInput => ({
  method: request.method,
  url: request.url,
  headers: [],
  body: null,
  timeout: request.timeout,
  multipart: [],
  followRedirects: false,
  cookieMode: "off",
  redactValues: [],
});

export const responseFor = (request: SavedRequest): ResponseOutput => ({
  status: 200,
  body: request.id,
});

// Effects that answer at once unless a step is held: a held step waits for its gate.
export function fakeEffects() {
  let sends = 0;
  const held: { prepare?: Gate<RequestInput>; send?: Gate<ResponseOutput> } = {};
  const effects = {
    prepare: vi.fn((request: SavedRequest, _variables: KeyValueRow[], _auth: Auth) =>
      held.prepare ? held.prepare.promise : Promise.resolve(inputFor(request)),
    ),
    send: vi.fn((_id: string, _input: RequestInput, context: RequestContext) =>
      held.send
        ? held.send.promise
        : Promise.resolve(responseFor({ id: context.requestId } as SavedRequest)),
    ),
    cancel: vi.fn((_id: string): Promise<unknown> => Promise.resolve(null)),
    newId: vi.fn(() => `send-${(sends += 1)}`),
  } satisfies RunnerEffects;
  return { effects, held };
}
