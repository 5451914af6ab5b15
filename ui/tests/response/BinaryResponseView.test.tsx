// @vitest-environment jsdom
import { act } from "react";
import { describe, expect, it, vi } from "vitest";
import { saveBinaryFile } from "../../src/core/commands";
import { setInterfaceLanguage } from "../../src/core/i18n";
import { BinaryResponseView } from "../../src/response/BinaryResponseView";
import type { ViewedResponse } from "../../src/response/responseRecord";
import { mount, useComponentTests } from "../support/dom";

vi.mock("../../src/core/commands", async (importOriginal) => ({
  ...(await importOriginal<object>()),
  saveBinaryFile: vi.fn(),
}));

useComponentTests();

const binary = (extra: Partial<ViewedResponse> = {}): ViewedResponse => ({
  status: 200,
  statusText: "OK",
  headers: [],
  body: "",
  elapsedMs: 5,
  size: 1_234_567,
  truncated: false,
  url: "",
  binary: true,
  bodyBase64: "iVBORw0K",
  contentType: "image/png",
  ...extra,
});

const saveButton = () => document.querySelector<HTMLButtonElement>("button")!;

describe("BinaryResponseView", () => {
  it("names the file and gives its type and grouped size", () => {
    mount(<BinaryResponseView response={binary()} />);
    expect(document.body.textContent).toContain("response.png");
    expect(document.body.textContent).toContain("image/png · 1.234.567 bayt");
    const image = document.querySelector("img")!;
    expect(image.getAttribute("src")).toBe("data:image/png;base64,iVBORw0K");
    expect(image.alt).toBe("Yanıt görseli");
  });

  it("groups digits in English and names a missing type", () => {
    setInterfaceLanguage("en");
    mount(<BinaryResponseView response={binary({ contentType: "" })} />);
    expect(document.body.textContent).toContain("application/octet-stream · 1,234,567 bytes");
  });

  it.each([
    ["an SVG", { contentType: "image/svg+xml" }, false, false, null],
    ["an empty PNG, which can still be saved", { bodyBase64: "", size: 0 }, false, false, null],
    [
      "a cut PNG",
      { truncated: true },
      false,
      true,
      "Yanıt boyut sınırında kesildi; eksik dosya kaydedilmez.",
    ],
    [
      "a PNG from history",
      { bodyBase64: undefined },
      false,
      true,
      "Geçmişte yalnızca dosya bilgileri saklanır. Dosyayı almak için isteği yeniden gönderin.",
    ],
  ])("shows %s without a preview", (_, extra, preview, disabled, note) => {
    mount(<BinaryResponseView response={binary(extra)} />);
    expect(document.querySelector("img") !== null).toBe(preview);
    expect(saveButton().disabled).toBe(disabled);
    if (note !== null) expect(document.body.textContent).toContain(note);
    else expect(document.querySelector("p.hint")).toBeNull();
  });

  it("saves the bytes under the file name and shows a failure as an alert", async () => {
    vi.mocked(saveBinaryFile).mockRejectedValueOnce("Dosya yazılamadı.");
    const response = binary();
    mount(<BinaryResponseView response={response} />);
    await act(async () => saveButton().click());
    expect(saveBinaryFile).toHaveBeenCalledWith(response, "response.png");
    expect(document.querySelector('[role="alert"]')!.textContent).toBe("Dosya yazılamadı.");
  });
});
