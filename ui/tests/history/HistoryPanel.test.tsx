// @vitest-environment jsdom
import { act } from "react";
import { beforeEach, describe, expect, it, vi } from "vitest";
import * as commands from "../../src/core/commands";
import { setInterfaceLanguage } from "../../src/core/i18n";
import { HistoryPanel } from "../../src/history/HistoryPanel";
import { fire, mount, pointer, useComponentTests } from "../support/dom";
import { installClipboard } from "../response/clipboard";
import { FakeHistory, storedEntry } from "./fakeHistory";

vi.mock("../../src/core/commands", async (importOriginal) => ({
  ...(await importOriginal<object>()),
  listHistory: vi.fn(),
  readHistory: vi.fn(),
  clearHistory: vi.fn(),
}));

useComponentTests();

let history: FakeHistory;
beforeEach(() => {
  history = new FakeHistory(45);
  history.install(commands);
});

// The current collection is "c-even" unless the test gives one (or none, as undefined).
function renderPanel(...given: [string?]) {
  const collectionId = given.length > 0 ? given[0] : "c-even";
  const onBack = vi.fn();
  const onOpenAsRequest = vi.fn();
  const panel = mount(
    <HistoryPanel collectionId={collectionId} onBack={onBack} onOpenAsRequest={onOpenAsRequest} />,
  );
  return { ...panel, onBack, onOpenAsRequest };
}

const answer = (call: { answer(): Promise<void> }) => act(() => call.answer());
const itemIds = () =>
  [...document.querySelectorAll(".history-item .history-name")].map((name) =>
    name.textContent!.replace("Request ", "e"),
  );
const button = (name: string) =>
  [...document.querySelectorAll<HTMLButtonElement>("button")].find(
    (candidate) =>
      candidate.textContent!.trim() === name.trim() ||
      candidate.getAttribute("aria-label") === name,
  );
const moreButton = () => button("Daha fazla yükle") ?? button("Yükleniyor…");
const banner = () => document.querySelector(".error-banner")?.textContent ?? "";
const item = (id: string) =>
  [...document.querySelectorAll<HTMLButtonElement>(".history-item")].find(
    (candidate) =>
      candidate.querySelector(".history-name")!.textContent === id.replace("e", "Request "),
  )!;
const click = async (element: HTMLElement) => act(async () => element.click());
const range = (from: number, to: number) =>
  Array.from({ length: to - from }, (_, i) => `e${from + i}`);

// Mounts the page and answers its first load (the mount in strict mode loads twice; the first
// load's answer no longer counts).
async function loaded(...given: [string?]) {
  const panel = renderPanel(...given);
  await answer(history.latest());
  history.pending = [];
  return panel;
}

describe("HistoryPanel paging", () => {
  it("shows 30 of 45 entries with the load-more button, then the other 15 and no button", async () => {
    await loaded();
    expect(itemIds()).toEqual(range(0, 30));
    expect(moreButton()!.disabled).toBe(false);
    act(() => moreButton()!.click());
    expect(moreButton()!.textContent).toBe("Yükleniyor…");
    expect(moreButton()!.disabled).toBe(true);
    const call = history.next();
    expect(call.offset).toBe(30);
    await answer(call);
    expect(itemIds()).toEqual(range(0, 45));
    expect(moreButton()).toBeUndefined();
  });

  it("keeps the button after exactly 30 entries until an empty page comes", async () => {
    history.entries = history.entries.slice(0, 30);
    await loaded();
    act(() => moreButton()!.click());
    await answer(history.next());
    expect(itemIds()).toEqual(range(0, 30));
    expect(moreButton()).toBeUndefined();
  });

  it("skips entries already listed when new sends shifted the offsets", async () => {
    await loaded();
    history.entries = [storedEntry(100), storedEntry(101), ...history.entries];
    act(() => moreButton()!.click());
    await answer(history.next());
    expect(itemIds()).toEqual(range(0, 45));
  });

  it("says so when there is no entry", async () => {
    history.entries = [];
    renderPanel();
    expect(document.body.textContent).not.toContain("Henüz gönderim yok.");
    await answer(history.latest());
    expect(document.body.textContent).toContain("Henüz gönderim yok.");
  });
});

describe("HistoryPanel answers out of order", () => {
  it("drops the answer of a load overtaken by a refresh", async () => {
    await loaded();
    act(() => moreButton()!.click());
    const append = history.next();
    act(() => button("Geçmişi yenile")!.click());
    const refresh = history.next();
    history.entries = history.entries.slice(5);
    await answer(refresh);
    await answer(append);
    expect(itemIds()).toEqual(range(5, 35));
    expect(moreButton()!.disabled).toBe(false);
  });

  it("drops the answer for the former scope", async () => {
    await loaded();
    const select = document.querySelector("select")!;
    act(() => {
      select.value = "collection";
      select.dispatchEvent(new Event("change", { bubbles: true }));
    });
    const scoped = history.latest();
    expect(scoped.collectionId).toBe("c-even");
    act(() => {
      select.value = "all";
      select.dispatchEvent(new Event("change", { bubbles: true }));
    });
    const all = history.latest();
    await answer(all);
    await answer(scoped);
    expect(itemIds()).toEqual(range(0, 30));
  });

  it("drops a failure of an overtaken load and shows that of the current one", async () => {
    renderPanel();
    const [first, second] = [history.next(), history.next()];
    await act(() => first.fail("eski hata"));
    expect(banner()).toBe("");
    await act(() => second.fail("Geçmiş açılamadı: disk"));
    expect(banner()).toBe("Geçmiş açılamadı: disk");
    act(() => button("Geçmişi yenile")!.click());
    expect(banner()).toBe("");
  });
});

describe("HistoryPanel scope", () => {
  it.each([
    ["the current collection", "c-even", "c-even"],
    ["no collection", undefined, undefined],
  ])("lists %s and clears the selection", async (_, collectionId, asked) => {
    await loaded(collectionId);
    await click(item("e1"));
    expect(document.querySelector(".history-item.selected")).not.toBeNull();
    const select = document.querySelector("select")!;
    act(() => {
      select.value = "collection";
      select.dispatchEvent(new Event("change", { bubbles: true }));
    });
    expect(document.body.textContent).toContain("Bir gönderim seçin.");
    const call = history.latest();
    expect(call.collectionId).toBe(asked);
    await answer(call);
    expect(itemIds()).toEqual(
      asked
        ? range(0, 60)
            .filter((id) => Number(id.slice(1)) % 2 === 0)
            .slice(0, 23)
        : range(0, 30),
    );
  });
});

describe("HistoryPanel entries", () => {
  it("marks the outcome of each entry", async () => {
    history.entries = [
      storedEntry(0, { status: null, elapsedMs: null, error: "[dns] x" }),
      storedEntry(1, { status: 0, elapsedMs: 4 }),
      storedEntry(2, { status: 404, elapsedMs: 7 }),
      storedEntry(3, { status: 302, elapsedMs: 5 }),
    ];
    await loaded();
    const outcomes = [...document.querySelectorAll(".history-item")].map((entry) => {
      const mark = entry.querySelector(".history-ok, .history-error")!;
      return [mark.className, mark.textContent];
    });
    expect(outcomes).toEqual([
      ["history-error", "Hata"],
      ["history-error", "Hata · 4 ms"],
      ["history-error", "404 · 7 ms"],
      ["history-ok", "302 · 5 ms"],
    ]);
    expect(item("e0").querySelector(".method")!.className).toBe("method method-get");
  });

  it("shows the opened entry, and keeps it when opening another fails", async () => {
    await loaded();
    await click(item("e3"));
    const detail = document.querySelector(".history-detail")!;
    expect(detail.querySelector("h2")!.textContent).toBe("Request 3");
    expect(detail.querySelector(".history-input")!.textContent).toContain('"timeout": 30');
    expect(detail.textContent).toContain("Yanıt · 200 · 13 ms");
    expect(detail.querySelector(".history-headers")!.textContent).toBe(
      "content-type: application/json",
    );
    expect(detail.querySelector(".code-line code")!.textContent).toBe('{"item":3}');
    history.readFailure = "Geçmiş kaydı bulunamadı.";
    await click(item("e4"));
    expect(banner()).toBe("Geçmiş kaydı bulunamadı.");
    expect(document.querySelector(".history-detail h2")!.textContent).toBe("Request 3");
    expect(item("e3").className).toBe("history-item selected");
  });

  it("shows the error card, the cut warnings and a binary response's note", async () => {
    history.entries = [
      storedEntry(0, {
        error: "[TIMEOUT] 30 s",
        input: { ...storedEntry(0).input, body: "{", bodyTruncated: true },
        response: {
          ...storedEntry(0).response,
          truncated: true,
          binary: true,
          body: "",
          contentType: "image/png",
        },
      }),
    ];
    await loaded();
    await click(item("e0"));
    const text = document.querySelector(".history-detail")!.textContent;
    expect(text).toContain("Sunucu zamanında yanıt vermedi");
    expect(text).toContain("Kaydedilen istek gövdesi 128 KB sınırında kesildi.");
    expect(text).toContain("Kaydedilen yanıt kısmi.");
    expect(text).toContain("Yanıt boyut sınırında kesildi; eksik dosya kaydedilmez.");
  });

  it("turns the selected entry into a new request for its collection", async () => {
    const panel = await loaded();
    await click(item("e3"));
    act(() => button("Bu gönderimi yeni istek olarak aç ")!.click());
    expect(panel.onOpenAsRequest).toHaveBeenCalledWith(
      expect.objectContaining({ name: "Request 3 (geçmiş)", url: "https://api.test/items/3" }),
      "c-odd",
    );
  });

  it("refuses an entry whose request body was cut", async () => {
    history.entries[0].input.bodyTruncated = true;
    const panel = await loaded();
    await click(item("e0"));
    act(() => button("Bu gönderimi yeni istek olarak aç ")!.click());
    expect(panel.onOpenAsRequest).not.toHaveBeenCalled();
    expect(banner()).toBe(
      "İstek gövdesi geçmişte kısmi saklandı. Tam gövde için asıl isteği açın.",
    );
  });

  it("opens an entry as a new request from its menu, reading it first", async () => {
    const panel = await loaded();
    fire(item("e2"), pointer("contextmenu"));
    const menu = document.querySelector('[role="menu"]')!;
    expect(menu.querySelector(".context-menu-title")!.textContent).toBe("Request 2");
    const actions = [...menu.querySelectorAll<HTMLButtonElement>('[role="menuitem"]')];
    expect(actions.map((action) => action.textContent)).toEqual([
      "Kaydı incele",
      "Kayıttan yeni istek aç",
      "URL’yi kopyala",
    ]);
    await click(actions[1]);
    expect(panel.onOpenAsRequest).toHaveBeenCalledWith(
      expect.objectContaining({ name: "Request 2 (geçmiş)" }),
      "c-even",
    );
  });

  it.each([
    ["granted", true, /^$/],
    ["refused", false, /Write permission denied\./],
  ])("copies an entry's URL from its menu when the clipboard is %s", async (_, granted, shown) => {
    const clipboard = installClipboard(granted);
    await loaded();
    fire(item("e2"), pointer("contextmenu"));
    const copy = [...document.querySelectorAll<HTMLButtonElement>('[role="menuitem"]')][2];
    await click(copy);
    expect(clipboard.written).toEqual(granted ? ["https://api.test/items/2"] : []);
    expect(banner()).toMatch(shown);
  });
});

describe("HistoryPanel clearing", () => {
  it("does nothing when the confirmation is dismissed", async () => {
    const confirm = vi.spyOn(window, "confirm").mockReturnValue(false);
    await loaded();
    await click(item("e1"));
    await click(button("Geçmişi temizle")!);
    expect(confirm).toHaveBeenCalledWith(
      "Kalıcı gönderim geçmişi silinsin mi? Bu işlem geri alınamaz.",
    );
    expect(commands.clearHistory).not.toHaveBeenCalled();
    expect(history.pending).toEqual([]);
    expect(itemIds()).toHaveLength(30);
    expect(document.querySelector(".history-detail h2")!.textContent).toBe("Request 1");
  });

  it("empties the list and the detail area when confirmed", async () => {
    vi.spyOn(window, "confirm").mockReturnValue(true);
    await loaded();
    await click(item("e1"));
    await click(button("Geçmişi temizle")!);
    expect(commands.clearHistory).toHaveBeenCalledTimes(1);
    expect(document.body.textContent).toContain("Bir gönderim seçin.");
    const reload = history.next();
    expect(reload.offset).toBe(0);
    await answer(reload);
    expect(itemIds()).toEqual([]);
    expect(document.body.textContent).toContain("Henüz gönderim yok.");
  });

  it("shows a failed clearing in the banner", async () => {
    vi.spyOn(window, "confirm").mockReturnValue(true);
    history.clearFailure = "database is locked";
    await loaded();
    await click(button("Geçmişi temizle")!);
    expect(banner()).toBe("database is locked");
  });
});

describe("HistoryPanel frame", () => {
  it("goes back to the requests and speaks English when the interface does", async () => {
    setInterfaceLanguage("en");
    const panel = await loaded();
    act(() => button(" Back to requests")!.click());
    expect(panel.onBack).toHaveBeenCalledTimes(1);
    expect(document.body.textContent).toContain("Select a request history entry.");
    expect(moreButton()).toBeUndefined();
    expect(button("Load more")).toBeDefined();
  });
});
