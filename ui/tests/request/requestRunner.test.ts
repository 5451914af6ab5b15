import { beforeEach, describe, expect, it, vi } from "vitest";
import type { RequestContext, ResponseOutput } from "../../src/core/commands";
import { setInterfaceLanguage } from "../../src/core/i18n";
import { prepareSend } from "../../src/request/assembly";
import type { Collection, KeyValueRow, SavedRequest, Workspace } from "../../src/core/workspace";
import type { ApplyBindings, BindingReport } from "../../src/request/bindings";
import { RequestRunner } from "../../src/request/requestRunner";
import { bindingHarness } from "./heldStore";
import { collection as collectionRecord, savedRequest } from "../support/workspaceRecords";
import { fakeEffects, gate, inputFor, responseFor, type Gate } from "./runnerFakes";

beforeEach(() => setInterfaceLanguage("tr"));

const cancelled = "İstek iptal edildi.";

const emptyReport: BindingReport = { updates: [], warnings: [] };

function setup(applyBindings: ApplyBindings = async () => emptyReport) {
  const { effects, held } = fakeEffects();
  const bindings = vi.fn(applyBindings);
  const runner = new RequestRunner(bindings, effects);
  return { runner, effects, held, bindings };
}

const request = (id: string, extra: Partial<SavedRequest> = {}): SavedRequest => ({
  ...savedRequest(id, `Request ${id}`),
  url: `https://api.test/${id}`,
  ...extra,
});

const collection = (extra: Partial<Collection> = {}) => collectionRecord("c1", "C", extra);
const workspace = (variables: KeyValueRow[] = []): Workspace => ({
  version: 1,
  activeId: "",
  collections: [],
  variables,
});

const run = (runner: RequestRunner, saved: SavedRequest, owner: Collection = collection()) =>
  runner.run(workspace(), owner, saved);

describe("RequestRunner sends one request at a time", () => {
  it("marks the send busy before its first wait", () => {
    const { runner } = setup();
    void run(runner, request("a"));
    expect(runner.getState().busy).toEqual({ id: "send-1", requestId: "a" });
  });

  it("sends once when Send is pressed twice in the same moment", async () => {
    const { runner, effects } = setup();
    const saved = request("a");
    await Promise.all([run(runner, saved), run(runner, saved)]);
    expect(effects.prepare).toHaveBeenCalledTimes(1);
    expect(effects.send).toHaveBeenCalledTimes(1);
    expect(runner.getState().busy).toBeNull();
  });

  it("ignores another request's send while one runs, and keeps the first one's response", async () => {
    const { runner, effects, held } = setup();
    held.send = gate();
    const first = run(runner, request("a"));
    await vi.waitFor(() => expect(effects.send).toHaveBeenCalled());
    const second = run(runner, request("b"));
    expect(effects.prepare).toHaveBeenCalledTimes(1);
    expect(runner.getState().busy).toEqual({ id: "send-1", requestId: "a" });
    held.send.resolve(responseFor(request("a")));
    await Promise.all([first, second]);
    expect(runner.getState().errors.size).toBe(0);
    expect([...runner.getState().responses.keys()]).toEqual(["a"]);
  });

  it("is free again after a failed send", async () => {
    const { runner, effects } = setup();
    effects.send.mockRejectedValueOnce("İstek zaman aşımına uğradı.");
    await run(runner, request("a"));
    await run(runner, request("a"));
    expect(effects.send).toHaveBeenCalledTimes(2);
    expect(runner.getState().errors.has("a")).toBe(false);
  });
});

describe("RequestRunner hands the send its record and context", () => {
  it("prepares with the effective variables and authentication", async () => {
    const { runner, effects } = setup();
    const owner = collection({
      variables: [{ id: "v1", key: "host", value: "c", enabled: true }],
      auth: { type: "bearer", token: "t" },
      activeEnvironmentId: "e1",
      environments: [
        { id: "e1", name: "E", variables: [{ id: "v2", key: "host", value: "e", enabled: true }] },
      ],
    });
    const saved = request("a", { auth: { type: "inherit" } });
    await runner.run(workspace([{ id: "v0", key: "g", value: "1", enabled: true }]), owner, saved);
    const [, variables, auth] = effects.prepare.mock.calls[0];
    expect(variables.map((row) => [row.key, row.value])).toEqual([
      ["g", "1"],
      ["host", "e"],
    ]);
    expect(auth).toEqual({ type: "bearer", token: "t" });
  });

  it.each<[string, Partial<Collection>, RequestContext]>([
    [
      "names the active environment",
      { activeEnvironmentId: "e1" },
      { collectionId: "c1", requestId: "a", name: "Request a", environmentId: "e1" },
    ],
    [
      "leaves the environment out when none is active",
      {},
      { collectionId: "c1", requestId: "a", name: "Request a" },
    ],
  ])("%s", async (_, extra, context) => {
    const { runner, effects } = setup();
    await run(runner, request("a"), collection(extra));
    const sent = effects.send.mock.calls[0][2];
    expect(sent).toStrictEqual(context);
  });

  it("names the pointers of the enabled secret bindings for history", async () => {
    const { runner, effects } = setup();
    const responseBindings = [
      { id: "1", pointer: "/token", variable: "token", enabled: true },
      { id: "2", pointer: "/open", variable: "open", enabled: true, secret: false },
      { id: "3", pointer: "/off", variable: "off", enabled: false, secret: true },
      { id: "4", pointer: "", variable: "whole", enabled: true, secret: true },
    ];
    await run(runner, request("a", { responseBindings }));
    const [id, input] = effects.send.mock.calls[0];
    expect(id).toBe("send-1");
    expect(input.redactPointers).toEqual(["/token", ""]);
  });
});

describe("RequestRunner keeps responses", () => {
  it("forgets the first of eleven requests, and moves a re-sent one to the newest place", async () => {
    const { runner } = setup();
    const ids = Array.from({ length: 11 }, (_, i) => `r${i + 1}`);
    for (const id of ids) await run(runner, request(id));
    expect([...runner.getState().responses.keys()]).toEqual(ids.slice(1));
    await run(runner, request("r2"));
    expect([...runner.getState().responses.keys()]).toEqual([...ids.slice(2), "r2"]);
  });

  it("replaces a request's earlier response", async () => {
    const { runner, effects } = setup();
    effects.send.mockResolvedValueOnce({ status: 500 });
    await run(runner, request("a"));
    await run(runner, request("a"));
    expect(runner.getState().responses).toEqual(new Map([["a", responseFor(request("a"))]]));
  });
});

describe("RequestRunner reports failures", () => {
  it.each<[string, "prepare" | "send", unknown, string]>([
    ["a native rejection as its text", "send", "Bağlantı reddedildi.", "Bağlantı reddedildi."],
    [
      "a preparation failure as its message",
      "prepare",
      new Error("Bearer token eksik."),
      "Bearer token eksik.",
    ],
  ])("shows %s and keeps the earlier response", async (_, step, failure, message) => {
    const { runner, effects, bindings } = setup();
    await run(runner, request("a"));
    effects[step].mockRejectedValueOnce(failure);
    await run(runner, request("a"));
    const state = runner.getState();
    expect(state.errors.get("a")).toBe(message);
    expect(state.responses.get("a")).toEqual(responseFor(request("a")));
    expect(bindings).toHaveBeenCalledTimes(1);
  });

  it("sends nothing when preparation fails", async () => {
    const { runner, effects } = setup();
    effects.prepare.mockRejectedValueOnce(new Error("“host” değişkeni için bir değer girin."));
    await run(runner, request("a"));
    expect(effects.send).not.toHaveBeenCalled();
  });

  it("clears the request's error and binding report when it is sent again", async () => {
    const { runner, effects, held } = setup(async () => ({ updates: [], warnings: ["w"] }));
    await run(runner, request("a"));
    effects.send.mockRejectedValueOnce("x");
    await run(runner, request("b"));
    held.send = gate();
    const again = run(runner, request("b"));
    expect(runner.getState().errors.has("b")).toBe(false);
    expect(runner.getState().bindingReports.get("b")).toEqual(emptyReport);
    held.send.resolve(responseFor(request("b")));
    await again;
    expect(runner.getState().bindingReports.get("a")).toEqual({ updates: [], warnings: ["w"] });
  });
});

describe("RequestRunner cancels", () => {
  it("sends nothing when cancelled while a credential-store read is pending", async () => {
    const { runner, effects, held } = setup();
    held.prepare = gate();
    const sending = run(runner, request("a"));
    await runner.cancel();
    expect(effects.cancel).toHaveBeenCalledWith("send-1");
    held.prepare.resolve(inputFor(request("a")));
    await sending;
    expect(effects.send).not.toHaveBeenCalled();
    expect(runner.getState().errors.get("a")).toBe(cancelled);
    expect(runner.getState().busy).toBeNull();
  });

  it("sends nothing when cancelled while the full preparation waits for the credential store", async () => {
    const { runner, effects } = setup();
    const secret = gate<string>();
    const read = vi.fn((_reference: string) => secret.promise);
    effects.prepare.mockImplementation((saved, variables, auth) =>
      prepareSend(saved, variables, auth, read),
    );
    const owner = collection({
      variables: [{ id: "v", key: "token", value: "", enabled: true, secretRef: "zintu.var.t" }],
    });
    const sending = run(
      runner,
      request("a", { headers: [{ id: "h", key: "X-T", value: "{{token}}", enabled: true }] }),
      owner,
    );
    await vi.waitFor(() => expect(read).toHaveBeenCalledWith("zintu.var.t"));
    await runner.cancel();
    secret.resolve("value");
    await sending;
    expect(effects.send).not.toHaveBeenCalled();
    expect(runner.getState().errors.get("a")).toBe(cancelled);
  });

  it.each<[string, (held: Gate<ResponseOutput>) => void]>([
    ["a response", (held) => held.resolve(responseFor(request("a")))],
    ["a rejection", (held) => held.reject("İstek iptal edildi (native).")],
  ])("asks the native side to cancel while sending and drops %s", async (_, answer) => {
    const { runner, effects, held, bindings } = setup();
    held.send = gate();
    const sending = run(runner, request("a"));
    await vi.waitFor(() => expect(effects.send).toHaveBeenCalled());
    await runner.cancel();
    expect(effects.cancel).toHaveBeenCalledWith("send-1");
    answer(held.send);
    await sending;
    expect(runner.getState().responses.size).toBe(0);
    expect(runner.getState().errors.get("a")).toBe(cancelled);
    expect(bindings).not.toHaveBeenCalled();
  });

  it("keeps the response but not the report when cancelled while bindings run", async () => {
    const report = gate<BindingReport>();
    const { runner, bindings } = setup(() => report.promise);
    const sending = run(runner, request("a"));
    await vi.waitFor(() => expect(bindings).toHaveBeenCalled());
    const signal = bindings.mock.calls[0][4];
    await runner.cancel();
    expect(signal?.aborted).toBe(true);
    report.resolve({ updates: [{ variable: "token", value: "x" }], warnings: [] });
    await sending;
    expect(runner.getState().responses.has("a")).toBe(true);
    expect(runner.getState().bindingReports.get("a")).toEqual(emptyReport);
    expect(runner.getState().errors.has("a")).toBe(false);
  });

  it("hands a failed cancel request to the caller", async () => {
    const { runner, effects, held } = setup();
    held.send = gate();
    void run(runner, request("a"));
    effects.cancel.mockRejectedValueOnce("Gönderim bulunamadı.");
    await expect(runner.cancel()).rejects.toBe("Gönderim bulunamadı.");
  });

  it("asks nothing of the native side when idle", async () => {
    const { runner, effects } = setup();
    await runner.cancel();
    expect(effects.cancel).not.toHaveBeenCalled();
  });

  it("stops the running send when the window goes away, ignoring a failed cancel", async () => {
    const { runner, effects, held } = setup();
    held.send = gate();
    const sending = run(runner, request("a"));
    await vi.waitFor(() => expect(effects.send).toHaveBeenCalled());
    effects.cancel.mockRejectedValueOnce("gone");
    runner.dispose();
    expect(effects.cancel).toHaveBeenCalledWith("send-1");
    held.send.resolve(responseFor(request("a")));
    await sending;
    expect(runner.getState().responses.size).toBe(0);
  });
});

describe("RequestRunner applies bindings", () => {
  it("passes the response, bindings, collection, environment and signal, and keeps the report", async () => {
    const report = { updates: [{ variable: "token", value: "x" }], warnings: ["w"] };
    const { runner, bindings } = setup(async () => report);
    const responseBindings = [{ id: "1", pointer: "/token", variable: "token", enabled: true }];
    await run(
      runner,
      request("a", { responseBindings }),
      collection({ activeEnvironmentId: "e1" }),
    );
    expect(bindings).toHaveBeenCalledWith(
      responseFor(request("a")),
      responseBindings,
      "c1",
      "e1",
      expect.any(AbortSignal),
    );
    expect(runner.getState().bindingReports.get("a")).toEqual(report);
  });

  it("tells its subscribers of every change and stops when they leave", async () => {
    const { runner } = setup();
    const listener = vi.fn();
    const leave = runner.subscribe(listener);
    await run(runner, request("a"));
    const calls = listener.mock.calls.length;
    expect(calls).toBeGreaterThan(0);
    leave();
    await run(runner, request("a"));
    expect(listener).toHaveBeenCalledTimes(calls);
  });
});

describe("RequestRunner with the application's bindings", () => {
  it("writes the bound field into the collection after the response", async () => {
    const binding = { id: "b", pointer: "/token", variable: "token", enabled: true, secret: false };
    const saved = request("a", { responseBindings: [binding] });
    const owner = collection({ requests: [saved] });
    const { holder, apply } = bindingHarness({ ...workspace(), collections: [owner] });
    const { effects } = fakeEffects();
    effects.send.mockResolvedValue({
      status: 200,
      truncated: false,
      body: '{"token":"abc"}',
      headers: [],
    });
    const runner = new RequestRunner(apply, effects);
    await runner.run(holder.workspace, owner, saved);
    expect(runner.getState().bindingReports.get("a")).toEqual({
      updates: [{ variable: "token", value: "abc" }],
      warnings: [],
    });
    expect(holder.workspace.collections[0].variables).toEqual([
      expect.objectContaining({ key: "token", value: "abc", enabled: true }),
    ]);
  });
});
