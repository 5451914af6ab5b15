// @vitest-environment jsdom
import { useState } from "react";
import { describe, expect, it, vi } from "vitest";
import { SuggestionsProvider } from "../../src/components/completion/VariableSuggestions";
import { setInterfaceLanguage, type Language } from "../../src/core/i18n";
import type { Workspace } from "../../src/core/workspace";
import type { RequestEditorActions } from "../../src/request/editor/editorContract";
import { RequestEditor } from "../../src/request/editor/RequestEditor";
import { updateRequest, type RequestTab } from "../../src/request/editor/requestEdits";
import { byLabel, choose, click } from "../collections/editorDom";
import { fire, mount, press, type, useComponentTests } from "../support/dom";
import { TestStore, WithStore } from "../collections/storeHarness";
import { collection, savedRequest } from "../support/workspaceRecords";

useComponentTests();

// The editor over request "r" of collection "c" as the root shows it: edits land in the
// request found by id in the latest workspace.
function start(options: { sending?: boolean; tab?: RequestTab; method?: string } = {}) {
  const store = new TestStore({
    version: 1,
    activeId: "r",
    collections: [
      collection("c", "Shop", {
        requests: [savedRequest("r", "Users", options.method ?? "GET", "A")],
        folders: [
          { path: "A", variables: [] },
          { path: "A / B", variables: [] },
        ],
      }),
    ],
  });
  const actions = {
    send: vi.fn(),
    cancel: vi.fn(),
    duplicate: vi.fn(),
    remove: vi.fn(),
    moveToCollection: vi.fn(),
    openDynamicValues: vi.fn(),
    openVariables: vi.fn(),
    openExtract: vi.fn(),
    openCollectionSettings: vi.fn(),
    resetCookies: vi.fn(),
  };
  function Editor({ workspace }: { workspace: Workspace }) {
    const [tab, setTab] = useState<RequestTab>(options.tab ?? "Params");
    const shown = workspace.collections[0];
    const request = shown.requests[0];
    const all: RequestEditorActions = {
      ...actions,
      edit: (changes) =>
        store.setWorkspace((current) => updateRequest(current, request.id, changes)),
    };
    return (
      <RequestEditor
        request={request}
        collection={shown}
        variableCount={shown.variables.length}
        collections={workspace.collections}
        layout="vertical"
        panelHeight={190}
        saveStatus="Kaydedildi"
        sending={options.sending ?? false}
        tab={tab}
        onTab={setTab}
        actions={all}
        slots={{ jsonBodyEditor: null, uploadPanel: null, bindingList: null, elapsed: "0.4 s" }}
      />
    );
  }
  mount(
    <SuggestionsProvider list={[{ key: "base_url", secret: false }]}>
      <WithStore store={store}>{(workspace) => <Editor workspace={workspace} />}</WithStore>
    </SuggestionsProvider>,
  );
  const request = () => store.workspace.collections[0].requests[0];
  return { store, actions, request };
}

const tab = (name: string) =>
  [...document.querySelectorAll<HTMLButtonElement>('[role="tab"]')].find((t) =>
    t.textContent?.startsWith(name),
  )!;

describe("the URL row", () => {
  it("sends on Enter in the URL field, and not on Enter in a header field", () => {
    const { actions } = start();
    const url = byLabel("İstek URL");
    type(url, "https://x.test");
    expect(press(url, "Enter").defaultPrevented).toBe(true);
    expect(actions.send).toHaveBeenCalledTimes(1);

    click(tab("Headers"));
    click([...document.querySelectorAll("button")].find((b) => b.textContent === " Satır ekle")!);
    press(byLabel("Anahtar"), "Enter");
    expect(actions.send).toHaveBeenCalledTimes(1);
  });

  it("takes the completion on Enter while the list is open, without sending", () => {
    const { actions, request } = start();
    const url = byLabel<HTMLInputElement>("İstek URL");
    url.focus();
    type(url, "{{");
    expect(document.querySelector(".completion-menu")).not.toBeNull();
    press(url, "Enter");
    expect(actions.send).not.toHaveBeenCalled();
    expect(request().url).toBe("{{base_url}}");
    press(url, "Enter");
    expect(actions.send).toHaveBeenCalledTimes(1);
  });

  it("keeps a method outside the list selectable and unchanged by other edits", () => {
    const { request } = start({ method: "PROPFIND" });
    const select = byLabel<HTMLSelectElement>("HTTP metodu");
    expect([...select.options].map((o) => o.value)).toContain("PROPFIND");
    expect(select.className).toBe("method-propfind");
    type(byLabel("İstek URL"), "https://x.test/dav");
    expect(request()).toMatchObject({ method: "PROPFIND", url: "https://x.test/dav" });
    choose(select, "POST");
    expect(request().method).toBe("POST");
  });

  it("names its shortcut as this system's keys", () => {
    start();
    expect(document.querySelector(".send kbd")!.textContent).toBe("Ctrl+Enter");
  });

  it("turns the send button into a cancel button while any send runs", () => {
    const { actions } = start({ sending: true });
    const cancel = document.querySelector<HTMLButtonElement>(".send.cancel")!;
    expect(cancel.textContent).toContain("İptal");
    expect(cancel.textContent).toContain("0.4 s");
    click(cancel);
    expect(actions.cancel).toHaveBeenCalledTimes(1);
    expect(actions.send).not.toHaveBeenCalled();
  });
});

describe("the tabs", () => {
  it("label Extract as Atamalar in English too, and translate Organize and Settings", () => {
    setInterfaceLanguage("en");
    start();
    const labels = [...document.querySelectorAll('[role="tab"]')].map((t) => t.textContent);
    expect(labels).toEqual([
      "Params",
      "Headers",
      "Auth",
      "Body",
      "Atamalar",
      "Organization",
      "Settings",
    ]);
  });

  it.each<[Language, string]>([
    ["tr", "İstek başlıkları"],
    ["en", "Request headers"],
  ])("label the header rows in %s", (language, label) => {
    setInterfaceLanguage(language);
    start({ tab: "Headers" });
    expect(document.querySelector(".panel-label .form-label")!.textContent).toBe(label);
  });

  it("keeps the JSON text when the body type goes to none and back", () => {
    const { store, request } = start({ tab: "Body" });
    store.edit((w) => updateRequest(w, "r", { bodyType: "json", body: '{"a":1}' }));
    click([...document.querySelectorAll("button")].find((b) => b.textContent === "Yok")!);
    expect(request()).toMatchObject({ bodyType: "none", body: '{"a":1}' });
    expect(document.querySelector(".request-panel")!.textContent).toContain(
      "Bu istekte gövde gönderilmeyecek.",
    );
    click([...document.querySelectorAll("button")].find((b) => b.textContent === "JSON")!);
    expect(request()).toMatchObject({ bodyType: "json", body: '{"a":1}' });
  });
});

describe("the folder field", () => {
  it("writes nothing while typing a partial path, and the normalised path on blur", () => {
    const { request } = start({ tab: "Organize" });
    const field = byLabel<HTMLInputElement>("İstek klasörü");
    type(field, "A / ");
    type(field, "A / C / ");
    expect(request().folder).toBe("A");
    expect(field.value).toBe("A / C / ");
    fire(field, new FocusEvent("focusout", { bubbles: true }));
    expect(request().folder).toBe("A / C");
    expect(field.value).toBe("A / C");
  });

  it("writes on Enter, and at once when the text is one of the folder paths", () => {
    const { request } = start({ tab: "Organize" });
    const field = byLabel<HTMLInputElement>("İstek klasörü");
    type(field, "X/Y");
    press(field, "Enter");
    expect(request().folder).toBe("X / Y");
    type(field, "A / B");
    expect(request().folder).toBe("A / B");
  });
});

describe("the settings tab", () => {
  it("stores 0 for an emptied time-out while the field shows what was typed", () => {
    const { request } = start({ tab: "Settings" });
    const field = byLabel<HTMLInputElement>("Zaman aşımı");
    type(field, "");
    expect(request().timeout).toBe(0);
    expect(Number.isFinite(request().timeout)).toBe(true);
    expect(field.value).toBe("");
    type(field, "45");
    expect(request().timeout).toBe(45);
  });

  it("switches the cookie mode between session and off", () => {
    const { request } = start({ tab: "Settings" });
    const box = [...document.querySelectorAll<HTMLInputElement>('input[type="checkbox"]')][1];
    click(box);
    expect(request().cookieMode).toBe("session");
    click(box);
    expect(request().cookieMode).toBe("off");
  });
});
