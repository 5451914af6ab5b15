// @vitest-environment jsdom
import { act, useState } from "react";
import { describe, expect, it, vi } from "vitest";
import type { VariableSuggestion } from "../src/components/completion/completions";
import { SuggestionsProvider } from "../src/components/completion/VariableSuggestions";
import { isBusy } from "../src/core/busy";
import type { DynamicValue } from "../src/core/dynamicValueRecord";
import { setInterfaceLanguage } from "../src/core/i18n";
import { newDynamicValue } from "../src/request/dynamicValueDraft";
import {
  DynamicValuesManager,
  type DynamicValuesManagerProps,
} from "../src/request/DynamicValuesManager";
import { button, byLabel, byTitle, choose, click, settle } from "./collections/editorDom";
import { mount, type, useComponentTests } from "./support/dom";

useComponentTests();

const value = (name: string, extra: Partial<DynamicValue> = {}): DynamicValue => ({
  ...newDynamicValue(),
  id: `id-${name}`,
  name,
  ...extra,
});

interface Setup extends Partial<DynamicValuesManagerProps> {
  list?: DynamicValue[];
  suggestions?: VariableSuggestion[];
}

// The dialog over a list kept in state, as the request keeps it, with every callback recorded.
function open(setup: Setup = {}) {
  const onChange = vi.fn();
  const onClose = vi.fn();
  const preview = setup.preview ?? vi.fn(async () => "computed");
  function Harness() {
    const [list, setList] = useState(setup.list);
    return (
      <SuggestionsProvider list={setup.suggestions ?? []}>
        <DynamicValuesManager
          dynamicValues={list}
          onChange={(next) => {
            onChange(next);
            setList(next);
          }}
          preview={preview}
          validate={setup.validate ?? (() => {})}
          onInsert={setup.onInsert}
          onClose={onClose}
          initialReference={setup.initialReference}
        />
      </SuggestionsProvider>
    );
  }
  mount(<Harness />);
  return { onChange, onClose, preview };
}

const nameField = () => byLabel("Dinamik değer adı");
const alertText = () => document.querySelector('[role="alert"]')?.textContent ?? null;
const previewField = () => byLabel("Hesaplanan dinamik değer");

function deferred<T>() {
  let resolve!: (value: T) => void;
  const promise = new Promise<T>((done) => (resolve = done));
  return { promise, resolve };
}

describe("opening", () => {
  it.each([
    ["{{ dynamic.sig }}", "sig", true],
    ["{{dynamic.sig}}", "sig", true],
    ["{{dynamic.other}}", "transaction_token", false],
    ["sig", "transaction_token", false],
    [undefined, "transaction_token", false],
  ])("from a field holding %j edits %s", (initialReference, name, stored) => {
    open({ list: [value("sig", { method: "hmac" })], initialReference });
    expect(nameField().value).toBe(name);
    expect(nameField().readOnly).toBe(stored);
    expect(document.activeElement).toBe(nameField());
  });

  it("shows a hint in place of an empty list", () => {
    open();
    expect(document.body.textContent).toContain(
      "Bu isteğe ait dinamik değerleri burada yönetebilirsin.",
    );
  });
});

describe("saving", () => {
  it("hands on the new list and fixes the name once saved", () => {
    const { onChange, onClose } = open();
    type(nameField(), "nonce");
    expect(isBusy()).toBe(true);
    click(button("Kaydet"));
    expect(onChange).toHaveBeenCalledTimes(1);
    expect(onChange.mock.calls[0][0]).toMatchObject([{ name: "nonce", method: "hash" }]);
    expect(nameField().readOnly).toBe(true);
    expect(isBusy()).toBe(false);
    expect(onClose).not.toHaveBeenCalled();
    expect(document.querySelector(".dynamic-list")!.textContent).toContain("nonceHash · SHA-256");
  });

  it("refuses a second value with a taken name and leaves the first as it was", () => {
    const first = value("sig", { prefix: "p" });
    const { onChange } = open({ list: [first] });
    type(nameField(), "sig");
    click(button("Kaydet"));
    expect(alertText()).toBe("Bu ad zaten kullanılıyor; farklı bir ad seçin.");
    expect(onChange).not.toHaveBeenCalled();
  });

  it("refuses a 51st value", () => {
    const list = Array.from({ length: 50 }, (_, i) => value(`v${i}`));
    const { onChange } = open({ list });
    click(button("Kaydet"));
    expect(alertText()).toBe("Bir istekte en fazla 50 dinamik değer tanımlanabilir.");
    expect(onChange).not.toHaveBeenCalled();
  });

  it.each([
    ["its own message", new Error("Ad geçersiz."), "Ad geçersiz."],
    ["the fallback message", new Error(""), "Değer kaydedilemedi."],
  ])("shows a failed check with %s", (_, failure, expected) => {
    open({
      validate: () => {
        throw failure;
      },
    });
    click(button("Kaydet"));
    expect(alertText()).toBe(expected);
  });

  it("opened from a field, inserts the reference and closes", () => {
    const onInsert = vi.fn();
    const { onChange, onClose } = open({ onInsert, initialReference: "old text" });
    click(button("Kaydet ve alana ekle"));
    expect(onChange).toHaveBeenCalledTimes(1);
    expect(onInsert).toHaveBeenCalledWith("{{dynamic.transaction_token}}");
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it("deletes a stored value and drafts a new one", () => {
    const { onChange } = open({ list: [value("sig"), value("nonce")] });
    click(document.querySelectorAll<HTMLButtonElement>('[role="listitem"]')[0]);
    click(button(" Sil"));
    expect(onChange).toHaveBeenCalledWith([value("nonce")]);
    expect(nameField().value).toBe("transaction_token");
    expect(nameField().readOnly).toBe(false);
    expect(() => button(" Sil")).toThrow();
  });
});

describe("editing", () => {
  it("empties the key when leaving HMAC, and it stays empty on coming back", () => {
    open({
      list: [value("sig", { method: "hmac", key: "{{api_secret}}" })],
      initialReference: "{{dynamic.sig}}",
    });
    expect(byLabel("HMAC anahtarı").value).toBe("{{api_secret}}");
    choose(byLabel<HTMLSelectElement>("Yöntem"), "hash");
    expect(document.querySelector('[aria-label="HMAC anahtarı"]')).toBeNull();
    choose(byLabel<HTMLSelectElement>("Yöntem"), "hmac");
    expect(byLabel("HMAC anahtarı").value).toBe("");
  });

  it.each([
    ["random", ["Uzunluk", "Karakter kümesi"]],
    ["integer", ["En küçük değer", "En büyük değer"]],
    ["datetime", ["Tarih / zaman biçimi"]],
    ["template", ["Birleştirilecek metin", "Dinamik girdiye alan ekle"]],
    ["uuid", ["UUID sürümü"]],
  ])("shows the settings of %s", (method, labels) => {
    open();
    choose(byLabel<HTMLSelectElement>("Yöntem"), method);
    for (const label of labels) expect(byLabel(label)).toBeTruthy();
  });

  it("stores the UUID version as a number or nil, and shows each version's fields", () => {
    const { onChange } = open();
    choose(byLabel<HTMLSelectElement>("Yöntem"), "uuid");
    const version = () => byLabel<HTMLSelectElement>("UUID sürümü");
    choose(version(), "5");
    expect(byLabel<HTMLSelectElement>("Namespace seç").value).toBe("DNS");
    expect(byLabel("Namespace UUID").value).toBe("6ba7b810-9dad-11d1-80b4-00c04fd430c8");
    choose(byLabel<HTMLSelectElement>("Namespace seç"), "custom");
    expect(byLabel("Namespace UUID").value).toBe("");
    expect(byLabel<HTMLSelectElement>("Namespace seç").value).toBe("custom");
    choose(version(), "2");
    expect(byLabel("Yerel kimlik (0–4294967295)").value).toBe("0");
    choose(version(), "nil");
    click(button("Kaydet"));
    expect(onChange.mock.calls[0][0][0]).toMatchObject({
      method: "uuid",
      uuidVersion: "nil",
      key: "",
    });
  });

  it("adds a reference at the text cursor, or at the end before the field had one", () => {
    open({
      suggestions: [
        { key: "api_key", secret: true },
        { key: "dynamic.transaction_token", detail: "Dinamik değer", secret: true },
        { key: "body:/id", detail: "JSON alanı", secret: false },
      ],
    });
    choose(byLabel<HTMLSelectElement>("Yöntem"), "template");
    const adder = byLabel<HTMLSelectElement>("Dinamik girdiye alan ekle");
    expect([...adder.options].map((option) => option.text)).toEqual([
      "Değişken veya istek alanı seç…",
      "api_key · Gizli değişken",
      "body:/id · JSON alanı",
    ]);
    const template = byLabel<HTMLTextAreaElement>("Birleştirilecek metin");
    act(() => template.focus());
    type(template, "ab");
    template.setSelectionRange(1, 2);
    choose(adder, "api_key");
    expect(template.value).toBe("a{{api_key}}");
    expect(template.selectionStart).toBe(12);
    expect(adder.value).toBe("");
    choose(adder, "body:/id");
    expect(template.value).toBe("a{{api_key}}{{body:/id}}");
  });

  it("inserts at the end of a template the user never placed a cursor in", () => {
    open({ suggestions: [{ key: "user", secret: false }] });
    choose(byLabel<HTMLSelectElement>("Dinamik girdiye alan ekle"), "user");
    expect(byLabel<HTMLTextAreaElement>("Birleştirilecek metin").value).toBe(
      "{{api_key}}|{{api_secret}}|{{body:/user_id}}|{{body:/transaction_id}}{{user}}",
    );
  });
});

describe("preview", () => {
  it("resolves the draft within the validated list and shows the value masked until revealed", async () => {
    const { preview } = open({ list: [value("other")] });
    click(button("Önizle"));
    await settle();
    expect(preview).toHaveBeenCalledTimes(1);
    const [list, name] = (preview as ReturnType<typeof vi.fn>).mock.calls[0];
    expect(list.map((item: DynamicValue) => item.name)).toEqual(["other", "transaction_token"]);
    expect(name).toBe("transaction_token");
    expect(previewField().value).toBe("computed");
    expect(previewField().type).toBe("password");
    click(byTitle("Sonucu göster"));
    expect(previewField().type).toBe("text");
    click(byTitle("Sonucu gizle"));
    expect(previewField().type).toBe("password");
  });

  it("never shows the result of a preview started before an edit", async () => {
    const answer = deferred<string>();
    open({ preview: () => answer.promise });
    click(button("Önizle"));
    expect(button("Önizle").disabled).toBe(true);
    expect(button("Kaydet").disabled).toBe(true);
    type(byLabel("Prefix (ön ek)"), "x-");
    expect(button("Önizle").disabled).toBe(false);
    await act(async () => answer.resolve("stale"));
    await settle();
    expect(previewField().value).toBe("");
    expect(alertText()).toBeNull();
  });

  it.each([
    [
      "its own message",
      new Error("“token” değişkeni için bir değer girin."),
      "“token” değişkeni için bir değer girin.",
    ],
    ["the fallback message", new Error(""), "Değer hesaplanamadı."],
    ["the fallback message", "not an error", "Değer hesaplanamadı."],
  ])("shows a failure with %s", async (_, failure, expected) => {
    open({ preview: () => Promise.reject(failure) });
    click(button("Önizle"));
    await settle();
    expect(alertText()).toBe(expected);
    expect(button("Önizle").disabled).toBe(false);
  });

  it("is not offered for a disabled draft", () => {
    open();
    click(document.querySelector<HTMLInputElement>('input[type="checkbox"]')!);
    expect(button("Önizle").disabled).toBe(true);
  });
});

describe("in English", () => {
  // Every text shown, named or offered: content, labels, titles, placeholders and options.
  function shownTexts(): string[] {
    const named = [...document.querySelectorAll("[aria-label], [title], [placeholder]")];
    const attributes = named.flatMap((element) =>
      ["aria-label", "title", "placeholder"].map((name) => element.getAttribute(name) ?? ""),
    );
    const options = [...document.querySelectorAll("option")].map((option) => option.text);
    return [document.body.textContent ?? "", ...attributes, ...options];
  }

  it.each([
    ["hmac", {}],
    ["random", { randomCharset: "custom" }],
    ["integer", {}],
    ["datetime", {}],
    ["template", {}],
    ...([2, 5, 8, "nil"] as const).map((uuidVersion) => ["uuid", { uuidVersion }] as const),
  ] as const)("shows no Turkish text for %s %j", async (method, extra) => {
    setInterfaceLanguage("en");
    const failing = { preview: () => Promise.reject(new Error("")) };
    open({
      list: [value("sig", { method, ...extra })],
      initialReference: "{{dynamic.sig}}",
      ...failing,
    });
    click(button("Preview"));
    await settle();
    expect(alertText()).toBe("Could not compute the value.");
    // Turkish letters, and the Turkish words of labels that have none.
    const turkish =
      /[çğıöşüÇĞİÖŞÜ]|\b(Harfler|rakamlar|Yerel|kimlik|saniye|milisaniye|Tarih|Saat|zaman|Rastgele|Ad)\b/;
    for (const text of shownTexts()) expect(text).not.toMatch(turkish);
  });
});
