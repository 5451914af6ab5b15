import { beforeEach, describe, expect, it } from "vitest";
import type { ToastKind } from "../../src/components/toast/useToast";
import { setInterfaceLanguage } from "../../src/core/i18n";
import type { Workspace } from "../../src/core/workspace";
import { addBinding, type BindingAddTarget } from "../../src/request/bindingAdd";
import type { BindingReport } from "../../src/request/bindings";
import { collection, savedRequest } from "../support/workspaceRecords";
import { binding, jsonResponse } from "./bindingFixtures";
import { bindingHarness } from "./heldStore";

beforeEach(() => setInterfaceLanguage("tr"));

const existing = binding("old", "/old");
const workspace = (): Workspace => ({
  version: 1,
  activeId: "r",
  collections: [
    collection("c", "C", {
      requests: [{ ...savedRequest("r", "Login"), responseBindings: [existing] }],
    }),
  ],
});

const response = jsonResponse('{"data":{"access_token":"T"},"nothing":null}');
const target = (extra: Partial<BindingAddTarget> = {}): BindingAddTarget => ({
  collectionId: "c",
  requestId: "r",
  environmentId: null,
  response,
  busy: false,
  lastSendFailed: false,
  ...extra,
});

function setUp() {
  const harness = bindingHarness(workspace());
  const events: string[] = [];
  const toasts: string[] = [];
  const reports = new Map<string, BindingReport>();
  let redactFailure: string | null = null;
  const effects = {
    redactHistory: async (collectionId: string, requestId: string, pointer: string) => {
      events.push(`redact ${collectionId} ${requestId} ${pointer}`);
      if (redactFailure !== null) throw redactFailure;
      return null;
    },
    apply: async (...args: Parameters<typeof harness.apply>) => {
      events.push("apply");
      return harness.apply(...args);
    },
    changeWorkspace: harness.holder.change,
    setReport: (requestId: string, report: BindingReport) => reports.set(requestId, report),
    toast: (kind: ToastKind, text: string) => toasts.push(`${kind}: ${text}`),
  };
  const failRedaction = (message: string) => (redactFailure = message);
  const bindings = () => harness.holder.workspace.collections[0]?.requests[0]?.responseBindings;
  return { ...harness, events, toasts, reports, effects, failRedaction, bindings };
}

describe("adding a binding from the dialog", () => {
  it("hides a secret binding's field in history before its value is stored", async () => {
    const t = setUp();
    const added = binding("token", "/data/access_token");
    expect(await addBinding(added, target(), t.effects)).toBe(true);
    expect(t.events).toEqual(["redact c r /data/access_token", "apply"]);
    expect(t.store.writes).toEqual([["zintu.var.new-1", "T"]]);
    expect(t.bindings()).toEqual([existing, added]);
    expect(t.reports.get("r")).toEqual({
      updates: [{ variable: "token", value: "T" }],
      warnings: [],
    });
    expect(t.toasts).toEqual([
      "success: {{token}} atandı; sonraki başarılı yanıtlarda otomatik güncellenecek.",
    ]);
  });

  it("leaves the history alone for a plain binding", async () => {
    const t = setUp();
    await addBinding(
      binding("token", "/data/access_token", { secret: false }),
      target(),
      t.effects,
    );
    expect(t.events).toEqual(["apply"]);
    expect(t.store.writes).toEqual([]);
  });

  it("stops when the history cannot be redacted: no value stored, no binding added", async () => {
    const t = setUp();
    t.failRedaction("database is locked");
    expect(await addBinding(binding("token", "/data/access_token"), target(), t.effects)).toBe(
      false,
    );
    expect(t.toasts).toEqual(["failure: Geçmişte gizleme uygulanamadı: database is locked"]);
    expect(t.events).toEqual(["redact c r /data/access_token"]);
    expect(t.store.writes).toEqual([]);
    expect(t.bindings()).toEqual([existing]);
  });

  it("does not add a binding that wrote nothing, and shows its warnings", async () => {
    const t = setUp();
    expect(
      await addBinding(binding("token", "/nothing", { secret: false }), target(), t.effects),
    ).toBe(false);
    expect(t.toasts).toEqual([
      "failure: token: Alan metin, sayı veya boolean olmalı; null, nesne ve dizi atanmaz.",
    ]);
    expect(t.bindings()).toEqual([existing]);
    expect(t.reports.size).toBe(0);
  });

  it.each([
    ["without an active request", null],
    ["without a kept response", target({ response: null })],
    ["while a send runs", target({ busy: true })],
    ["when the last send failed", target({ lastSendFailed: true })],
  ])("does nothing %s", async (_, given) => {
    const t = setUp();
    expect(await addBinding(binding("token", "/data/access_token"), given, t.effects)).toBe(false);
    expect(t.events).toEqual([]);
    expect(t.toasts).toEqual([]);
  });

  it("does not bring back a request removed while the store answered", async () => {
    const t = setUp();
    t.store.hold();
    const running = addBinding(binding("token", "/data/access_token"), target(), t.effects);
    await t.store.written(1);
    t.holder.workspace = {
      ...t.holder.workspace,
      collections: [{ ...t.holder.workspace.collections[0], requests: [] }],
    };
    t.store.open();
    await running;
    expect(t.holder.workspace.collections[0].requests).toEqual([]);
  });
});
