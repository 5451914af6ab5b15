// @vitest-environment jsdom
import { act } from "react";
import { describe, expect, it, vi } from "vitest";
import type { ResponseOutput } from "../../src/core/commands";
import type { KeyValueRow } from "../../src/core/workspace";
import { BindingEditor } from "../../src/request/BindingEditor";
import type { ResponseBinding } from "../../src/request/bindings";
import { setInterfaceLanguage } from "../../src/core/i18n";
import { mount, type, useComponentTests } from "../support/dom";
import { button, byLabel, byTitle, choose, click } from "../collections/editorDom";
import { binding, jsonResponse } from "./bindingFixtures";

useComponentTests();

const loginResponse = jsonResponse(
  JSON.stringify({ ok: true, data: { user: "ada", access_token: "tok-1", note: "" } }),
);
const bindText = " Bağla ve değeri ata";

interface Given {
  response?: ResponseOutput | null;
  bindings?: ResponseBinding[];
  variables?: KeyValueRow[];
  busy?: boolean;
}

function show(given: Given = {}) {
  const onAdd = vi.fn<(binding: ResponseBinding) => void | Promise<unknown>>();
  const onChange = vi.fn<(bindings: ResponseBinding[]) => void>();
  const props = {
    response: "response" in given ? given.response : loginResponse,
    bindings: given.bindings ?? [],
    variables: given.variables ?? [],
    busy: given.busy ?? false,
    onAdd,
    onChange,
  };
  const mounted = mount(<BindingEditor {...props} />);
  const rerender = (next: Given) => mounted.render(<BindingEditor {...props} {...next} />);
  return { onAdd, onChange, rerender };
}

const fieldSelect = () => byLabel<HTMLSelectElement>("Yanıttaki JSON alanı");
const selectedLabel = () => fieldSelect().selectedOptions[0]?.textContent;
const currentValue = () => document.querySelector(".binding-current code")?.textContent;
const message = () => document.querySelector('[role="alert"]')?.textContent ?? null;
const hint = () => document.querySelector(".binding-source-hint")?.textContent ?? null;

describe("the fields offered", () => {
  it.each([
    [
      "no response yet",
      null,
      "Önce bu isteği gönderin. Başarılı JSON yanıtındaki alanlar burada listelenecek.",
    ],
    [
      "a 404 response",
      jsonResponse("{}", { status: 404 }),
      "Değişken atamak için başarılı (2xx) bir yanıt gerekir.",
    ],
    [
      "a truncated response",
      jsonResponse("{}", { truncated: true }),
      "Kesilmiş yanıttan değişken atanmaz.",
    ],
    [
      "a response without bindable fields",
      jsonResponse('{"a":null,"b":[]}'),
      "Bu JSON yanıtında atanabilecek metin, sayı veya boolean alan bulunamadı.",
    ],
  ])("shows a hint and no field for %s", (_, response, text) => {
    show({ response });
    expect(hint()).toBe(text);
    expect(document.querySelector("select")).toBeNull();
    expect(button(bindText).disabled).toBe(true);
  });

  it("preselects the token field and shows the chosen field's current value", () => {
    show();
    expect([...fieldSelect().options].map((option) => option.textContent)).toEqual([
      "ok",
      "data.user",
      "data.access_token",
      "data.note",
    ]);
    expect(selectedLabel()).toBe("data.access_token");
    expect(currentValue()).toBe("tok-1");
    choose(fieldSelect(), "3");
    expect(currentValue()).toBe("(boş)");
  });

  it("shows a long value cut to 160 characters", () => {
    show({ response: jsonResponse(JSON.stringify({ token: "a".repeat(500) })) });
    expect(currentValue()).toBe(`${"a".repeat(160)}…`);
  });

  it("goes back to the preselected field when a new response arrives", () => {
    const { rerender } = show();
    choose(fieldSelect(), "0");
    expect(selectedLabel()).toBe("ok");
    rerender({ response: jsonResponse('{"id":1,"token":"t2"}') });
    expect(selectedLabel()).toBe("token");
    expect(currentValue()).toBe("t2");
  });
});

describe("binding a field", () => {
  it("hands a new enabled secret binding to the add handler", () => {
    const { onAdd } = show();
    click(button(bindText));
    expect(onAdd).toHaveBeenCalledTimes(1);
    expect(onAdd.mock.calls[0][0]).toEqual({
      id: expect.stringMatching(/^[0-9a-f-]{36}$/),
      pointer: "/data/access_token",
      variable: "token",
      enabled: true,
      secret: true,
    });
    expect(message()).toBeNull();
  });

  it("trims the name, takes the credential-store choice and the chosen field", () => {
    const { onAdd } = show();
    type(byLabel("Hedef değişken adı"), "  user.name-1 ");
    const store = [...document.querySelectorAll("label")].find((label) =>
      label.textContent?.includes("Değeri sistem güvenli deposunda sakla"),
    )!;
    click(store.querySelector("input")!);
    choose(fieldSelect(), "1");
    click(button(bindText));
    expect(onAdd.mock.calls[0][0]).toMatchObject({
      pointer: "/data/user",
      variable: "user.name-1",
      secret: false,
    });
  });

  it.each([
    ["", "Değişken adı harfle veya _ ile başlamalı; harf, rakam, _, - ve . içerebilir."],
    ["1token", "Değişken adı harfle veya _ ile başlamalı; harf, rakam, _, - ve . içerebilir."],
    ["to ken", "Değişken adı harfle veya _ ile başlamalı; harf, rakam, _, - ve . içerebilir."],
    ["taken", "Bu değişken için zaten bir kural var. Değiştirmek için mevcut kuralı kaldırın."],
  ])("refuses the name %j", (name, text) => {
    const { onAdd } = show({ bindings: [binding("taken", "/x", { enabled: false })] });
    type(byLabel("Hedef değişken adı"), name);
    click(button(bindText));
    expect(message()).toBe(text);
    expect(onAdd).not.toHaveBeenCalled();
  });

  it.each([
    ['{"token":"a","token":"b"}', "Seçilen JSON alanı yanıtta bulunamadı veya yineleniyor."],
    ['{"token":""}', "Alan boş; mevcut değişken korunuyor."],
  ])("refuses a field that cannot be read in %s", (body, text) => {
    const { onAdd } = show({ response: jsonResponse(body) });
    click(button(bindText));
    expect(message()).toBe(text);
    expect(onAdd).not.toHaveBeenCalled();
  });

  it("hands on one binding per press while the add handler is still at work", async () => {
    let finish: () => void = () => {};
    const { onAdd } = show();
    onAdd.mockImplementation(() => new Promise<void>((resolve) => (finish = resolve)));
    click(button(bindText));
    click(button(bindText));
    expect(onAdd).toHaveBeenCalledTimes(1);
    expect(button(bindText).disabled).toBe(true);
    await act(async () => finish());
    expect(button(bindText).disabled).toBe(false);
  });

  it("cannot bind while a send runs", () => {
    show({ busy: true });
    expect(button(bindText).disabled).toBe(true);
  });

  it("shows the name in the example, and token when it is empty", () => {
    show();
    const example = () => document.querySelector(".binding-example code")?.textContent;
    expect(example()).toBe("Authorization: Bearer {{token}}");
    type(byLabel("Hedef değişken adı"), " session ");
    expect(example()).toBe("Authorization: Bearer {{session}}");
    type(byLabel("Hedef değişken adı"), "");
    expect(example()).toBe("Authorization: Bearer {{token}}");
  });

  it("suggests the names of the effective variables", () => {
    const row = (key: string): KeyValueRow => ({ id: key, key, value: "", enabled: true });
    show({ variables: [row("token_a"), row("base_url"), row("token_b")] });
    type(byLabel("Hedef değişken adı"), "tok");
    const options = [...document.querySelectorAll('[role="option"] code')];
    expect(options.map((option) => option.textContent)).toEqual(["token_a", "token_b"]);
  });
});

describe("the binding list", () => {
  it("says so when there is no binding", () => {
    show();
    expect(document.body.textContent).toContain(
      "Henüz atama yok. Bir JSON yanıtındaki alanı koleksiyon değişkenine bağlayın.",
    );
  });

  it("shows each binding and hands on switches and removals", () => {
    const whole = binding("all", "");
    const token = binding("token", "/data/access_token");
    const { onChange } = show({ bindings: [whole, token] });
    const rows = [...document.querySelectorAll(".binding-row")];
    expect(rows.map((row) => row.textContent)).toEqual(["${{all}}", "/data/access_token{{token}}"]);
    click(byLabel("token ataması etkin"));
    expect(onChange).toHaveBeenLastCalledWith([whole, { ...token, enabled: false }]);
    click(byTitle("all atamasını kaldır"));
    expect(onChange).toHaveBeenLastCalledWith([token]);
  });
});

describe("in English", () => {
  // Every text shown, named or offered: content, labels, titles, placeholders and options.
  const shownTexts = () => [
    document.body.textContent ?? "",
    ...[...document.querySelectorAll("[aria-label], [title], [placeholder]")].flatMap((element) =>
      ["aria-label", "title", "placeholder"].map((name) => element.getAttribute(name) ?? ""),
    ),
  ];
  const turkishLetters = /[çğıöşüÇĞİÖŞÜ]/;

  it.each<[string, Given, string]>([
    ["with bindings and a refused name", { bindings: [binding("token", "")] }, "token"],
    ["without a response", { response: null }, "x"],
    ["with a response lacking fields", { response: jsonResponse("[]") }, "x"],
  ])("shows no Turkish text %s", (_, given, name) => {
    setInterfaceLanguage("en");
    show(given);
    type(byLabel("Target variable name"), name);
    click(button(" Bind and assign value"));
    for (const text of shownTexts()) expect(text).not.toMatch(turkishLetters);
    expect(document.body.textContent).toContain("Bind once;");
  });
});
