// @vitest-environment jsdom
import { act, useState } from "react";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { saveBinaryFile, saveTextFile } from "../../src/core/commands";
import { setInterfaceLanguage } from "../../src/core/i18n";
import type { BindingReport } from "../../src/response/responseRecord";
import { ResponsePane, type ResponsePaneProps } from "../../src/response/ResponsePane";
import { initialResponseViewState, type ResponseViewState } from "../../src/response/viewState";
import { mount, type, useComponentTests } from "../support/dom";
import { installClipboard } from "./clipboard";

vi.mock("../../src/core/commands", async (importOriginal) => ({
  ...(await importOriginal<object>()),
  saveTextFile: vi.fn(),
  saveBinaryFile: vi.fn(),
}));

useComponentTests();
beforeEach(() => {
  vi.mocked(saveTextFile).mockReset();
  vi.mocked(saveBinaryFile).mockReset();
});

const jsonResponse = (body = '{"b":1,"a":2}', extra: Record<string, unknown> = {}) => ({
  status: 200,
  statusText: "OK",
  headers: [
    ["content-type", "application/json"],
    ["x-id", "7"],
  ],
  body,
  elapsedMs: 42,
  size: 1536,
  truncated: false,
  url: "https://api.test/",
  binary: false,
  contentType: "application/json",
  ...extra,
});

// The pane with its view state kept by the test, as the root keeps it.
function renderPane(props: Partial<ResponsePaneProps> = {}) {
  const toast = vi.fn();
  const onBind = vi.fn();
  function Host() {
    const [viewState, setViewState] = useState<ResponseViewState>(initialResponseViewState);
    return (
      <ResponsePane
        response={jsonResponse()}
        error=""
        bindingReport={null}
        busy={false}
        anySending={false}
        viewState={viewState}
        onViewState={setViewState}
        onBind={onBind}
        toast={toast}
        {...props}
      />
    );
  }
  const mounted = mount(<Host />);
  return { ...mounted, toast, onBind };
}

const button = (name: string) =>
  [...document.querySelectorAll<HTMLButtonElement>("button")].find(
    (candidate) =>
      candidate.textContent!.trim() === name.trim() ||
      candidate.getAttribute("aria-label") === name,
  )!;
const codeText = () =>
  [...document.querySelectorAll(".code-line code")].map((line) => line.textContent).join("\n");
const text = () => document.body.textContent ?? "";

describe("ResponsePane", () => {
  it("heads the response with its status, time and size, marked bad from 400 and partial when cut", () => {
    const pane = renderPane();
    expect(document.querySelector(".status")!.className).toBe("status");
    expect(text()).toContain("200 OK");
    expect(text()).toContain("42 ms");
    expect(text()).toContain("1.50 KB");
    pane.render(
      <ResponsePane {...paneProps({ status: 404, statusText: "Not Found", truncated: true })} />,
    );
    expect(document.querySelector(".status")!.className).toBe("status bad");
    expect(text()).toContain("1.50 KB (kısmi)");
    expect(text()).toContain("Yanıt 5 MB sınırında kesildi; gösterilen gövde tam değil.");
  });

  it("switches between pretty and raw text", () => {
    renderPane();
    expect(codeText()).toBe('{\n  "b": 1,\n  "a": 2\n}');
    act(() => button("Raw").click());
    expect(codeText()).toBe('{"b":1,"a":2}');
    act(() => button("Pretty").click());
    expect(codeText()).toBe('{\n  "b": 1,\n  "a": 2\n}');
  });

  it("filters the body by the search field", () => {
    renderPane();
    type(document.querySelector<HTMLInputElement>('input[type="search"]')!, '"A"');
    expect(codeText()).toBe('  "a": 2');
  });

  it("lists the headers in their order on the Headers tab, the cut warning staying", () => {
    renderPane({ response: jsonResponse("x", { truncated: true }) });
    act(() => button("Headers 2").click());
    const pairs = [...document.querySelectorAll(".response-headers > div")].map((row) => [
      row.querySelector("dt")!.textContent,
      row.querySelector("dd")!.textContent,
    ]);
    expect(pairs).toEqual([
      ["content-type", "application/json"],
      ["x-id", "7"],
    ]);
    expect(document.querySelector('input[type="search"]')).toBeNull();
    expect(text()).toContain("Yanıt 5 MB sınırında kesildi; gösterilen gövde tam değil.");
  });

  it("warns when the display text is longer than the viewer lays out, and copies all of it", async () => {
    const clipboard = installClipboard(true);
    const body = `[${'"abcdefghij",'.repeat(100_000)}1]`;
    const pane = renderPane({ response: jsonResponse(body) });
    expect(text()).toContain("Performans için ilk 1.000.000 karakter / 50.000 satır gösteriliyor.");
    await act(async () => button("Yanıtı kopyala").click());
    expect(clipboard.written).toHaveLength(1);
    expect(clipboard.written[0]).toBe(body);
    expect(pane.toast).toHaveBeenLastCalledWith("success", "Panoya kopyalandı");
  });

  it("copies the pretty text and reports a refused clipboard", async () => {
    const granted = installClipboard(true);
    const pane = renderPane();
    await act(async () => button("Yanıtı kopyala").click());
    expect(granted.written).toEqual(['{\n  "b": 1,\n  "a": 2\n}']);
    installClipboard(false);
    await act(async () => button("Yanıtı kopyala").click());
    expect(pane.toast).toHaveBeenLastCalledWith(
      "failure",
      "Panoya erişilemedi. Metni seçip kopyalayabilirsiniz.",
    );
  });

  it.each([
    ["saved", async () => true, ["success", "Dosya kaydedildi."]],
    ["cancelled", async () => false, null],
    [
      "refused",
      async () => {
        throw "Dosya yazılamadı.";
      },
      ["failure", "Dosya yazılamadı."],
    ],
  ])("saves the body as received as response.json: %s", async (_, outcome, toast) => {
    vi.mocked(saveTextFile).mockImplementation(outcome);
    const pane = renderPane();
    await act(async () => button("Yanıtı kaydet").click());
    expect(saveTextFile).toHaveBeenCalledWith("response.json", '{"b":1,"a":2}');
    if (toast === null) expect(pane.toast).not.toHaveBeenCalled();
    else expect(pane.toast).toHaveBeenCalledWith(...toast);
  });

  it("saves a binary response through the binary save with its file name", async () => {
    vi.mocked(saveBinaryFile).mockRejectedValue(new Error("Kayıt başarısız."));
    const response = jsonResponse("", {
      binary: true,
      bodyBase64: "AAEC",
      contentType: "application/pdf",
      headers: [],
    });
    const pane = renderPane({ response });
    await act(async () => button("Yanıtı kaydet").click());
    expect(vi.mocked(saveBinaryFile).mock.calls[0][1]).toBe("response.pdf");
    expect(pane.toast).toHaveBeenCalledWith("failure", "Kayıt başarısız.");
  });

  it.each([
    ["a plain response", {}, jsonResponse(), true],
    ["while any send runs", { anySending: true }, jsonResponse(), false],
    ["with an error", { error: "[connection] refused" }, jsonResponse(), false],
    ["for a binary response", {}, jsonResponse("", { binary: true }), false],
  ])("offers binding %s: %s", (_, props, response, enabled) => {
    const pane = renderPane({ ...props, response });
    const bind = button(" Değişkene bağla");
    expect(bind.disabled).toBe(!enabled);
    act(() => bind.click());
    expect(pane.onBind).toHaveBeenCalledTimes(enabled ? 1 : 0);
  });

  it("shows the error card above the kept response", () => {
    renderPane({ error: "[TIMEOUT] 30 s" });
    const card = document.querySelector('[role="alert"]')!;
    expect(card.textContent).toContain("Sunucu zamanında yanıt vermedi");
    expect(card.textContent).toContain("[TIMEOUT] 30 s");
    expect(codeText()).toContain('"b": 1');
  });

  it("shows the history warning and the bindings' updates and warnings", () => {
    const report: BindingReport = {
      updates: [
        { variable: "token", value: "x" },
        { variable: "user id", value: "7" },
      ],
      warnings: ["first.", "second."],
    };
    renderPane({
      response: jsonResponse("{}", { historyWarning: "disk full" }),
      bindingReport: report,
    });
    expect(text()).toContain("Yanıt alındı; geçmiş kaydedilemedi: disk full");
    expect(document.querySelector(".response-bound")!.textContent).toBe(
      " Güncellendi: {{token}}, {{user id}}",
    );
    expect(text()).toContain("first. second.");
  });

  it("shows the empty state without a response and the waiting mark while sending", () => {
    renderPane({ response: null, busy: true });
    expect(text()).toContain("Bir istekle başlar.");
    expect(text()).toContain("Ctrl+Enter ile hızlıca gönder");
    expect(text()).toContain("Bekleniyor…");
    expect(document.querySelector(".response-toolbar")).toBeNull();
  });

  it.each<[string, string, string, string]>([
    [
      "a refused connection",
      "[CONNECTION] Sunucuya bağlanılamadı. Adres, port ve servisin çalıştığını kontrol edin.",
      "Could not connect",
      "[CONNECTION] Could not connect to the server. Check the address, the port and that the service is running.",
    ],
    [
      "the send's own time limit",
      "İstek zaman aşımına uğradı.",
      "Server did not respond in time",
      "The request timed out.",
    ],
    [
      "a failed send whose history was not recorded either",
      "Dosya okunamadı. Geçmiş kaydedilemedi: Geçmiş açılamadı: disk I/O error",
      "Request could not be completed",
      "Could not read the file. Could not save history: Could not open history: disk I/O error",
    ],
  ])("shows %s on the error card in English, details and all", (_, error, title, detail) => {
    setInterfaceLanguage("en");
    renderPane({ response: null, error });
    const card = document.querySelector(".request-error-card")!;
    expect(card.querySelector("strong")!.textContent).toBe(title);
    expect(card.querySelector("pre")!.textContent).toBe(detail);
  });

  it("shows the history warning in English", () => {
    setInterfaceLanguage("en");
    renderPane({
      response: jsonResponse("{}", { historyWarning: "Geçmiş açılamadı: database is locked" }),
    });
    expect(text()).toContain(
      "Response received; could not save history: Could not open history: database is locked",
    );
  });

  it("speaks English when the interface does", () => {
    setInterfaceLanguage("en");
    renderPane({ response: null, error: "İstek iptal edildi." });
    expect(text()).toContain("Request stopped");
    expect(text()).toContain("It starts with a request.");
  });
});

function paneProps(extra: Record<string, unknown>): ResponsePaneProps {
  return {
    response: jsonResponse(undefined, extra),
    error: "",
    bindingReport: null,
    busy: false,
    anySending: false,
    viewState: initialResponseViewState,
    onViewState: () => {},
    onBind: () => {},
    toast: () => {},
  };
}
