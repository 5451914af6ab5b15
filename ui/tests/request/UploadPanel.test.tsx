// @vitest-environment jsdom
import { useState } from "react";
import { describe, expect, it, vi } from "vitest";
import type { PickedFile } from "../../src/core/commands";
import type { SavedRequest, UploadRow } from "../../src/core/workspace";
import { UploadPanel, type RequestFields } from "../../src/request/UploadPanel";
import { byLabel, byTitle, button, choose, click, settle } from "../collections/editorDom";
import { mount, type, useComponentTests } from "../support/dom";
import { savedRequest } from "../support/workspaceRecords";
import { gate } from "./runnerFakes";

useComponentTests();

const picked: PickedFile = { path: "/home/u/data.bin", filename: "data.bin", size: 12 };

const textPart = (id: string, extra: Partial<UploadRow> = {}): UploadRow => ({
  id,
  key: id,
  value: "",
  enabled: true,
  type: "text",
  ...extra,
});

// The panel over a request kept in state, as the workspace store would keep it.
function mountPanel(extra: Partial<SavedRequest>, pick: () => Promise<PickedFile | null>) {
  const changes: RequestFields[] = [];
  const errors: string[] = [];
  let current!: SavedRequest;
  function Host() {
    const [request, setRequest] = useState<SavedRequest>({ ...savedRequest("r", "R"), ...extra });
    current = request;
    return (
      <UploadPanel
        request={request}
        pick={pick}
        onError={(text) => errors.push(text)}
        onChange={(fields) => {
          changes.push(fields);
          setRequest((old) => ({ ...old, ...fields }));
        }}
      />
    );
  }
  const mounted = mount(<Host />);
  return { mounted, changes, errors, request: () => current };
}

describe("UploadPanel for a file body", () => {
  it("shows that no file is chosen, and the chosen file once picked", async () => {
    const { mounted, request } = mountPanel({ bodyType: "binary" }, async () => picked);
    expect(mounted.container.textContent).toContain("Dosya seçilmedi");
    click(button(" Dosya seç"));
    await settle();
    expect(request()).toMatchObject({ filePath: "/home/u/data.bin", fileName: "data.bin" });
    expect(mounted.container.textContent).toContain("data.bin");
  });

  it.each<[string, () => Promise<PickedFile | null>, string[]]>([
    ["a cancelled dialog changes nothing", async () => null, []],
    [
      "a native refusal goes to the error callback as its text",
      () => Promise.reject("Dosya 20 MB sınırını aşıyor veya normal dosya değil."),
      ["Dosya 20 MB sınırını aşıyor veya normal dosya değil."],
    ],
    [
      "the preview's refusal goes there as its message",
      () => Promise.reject(new Error("Dosya yüklemek için masaüstü uygulamasını açın.")),
      ["Dosya yüklemek için masaüstü uygulamasını açın."],
    ],
  ])("%s", async (_, pick, expectedErrors) => {
    const { changes, errors, request } = mountPanel(
      { bodyType: "binary", filePath: "/old", fileName: "old" },
      pick,
    );
    click(button(" Dosya seç"));
    await settle();
    expect(changes).toEqual([]);
    expect(errors).toEqual(expectedErrors);
    expect(request()).toMatchObject({ filePath: "/old", fileName: "old" });
  });
});

describe("UploadPanel for multipart parts", () => {
  it("adds an enabled text part and edits its name, value and switch", () => {
    const { request } = mountPanel({ bodyType: "multipart" }, async () => null);
    click(button(" Form alanı ekle"));
    type(byLabel("Form alanı adı"), "note");
    type(byLabel("Form alanı değeri"), "{{text}}");
    click(byLabel("Form alanı etkin"));
    expect(request().multipart).toEqual([
      { id: expect.any(String), key: "note", value: "{{text}}", enabled: false, type: "text" },
    ]);
  });

  it("clears the file of a part whose type changes", () => {
    const part = textPart("doc", { type: "file", path: "/tmp/a.pdf", filename: "a.pdf" });
    const { request } = mountPanel({ bodyType: "multipart", multipart: [part] }, async () => null);
    expect(button("a.pdf")).toBeTruthy();
    choose(byLabel<HTMLSelectElement>("Form alanı türü"), "text");
    expect(request().multipart).toEqual([
      { id: "doc", key: "doc", value: "", enabled: true, type: "text" },
    ]);
    choose(byLabel<HTMLSelectElement>("Form alanı türü"), "file");
    expect(button("Dosya seç")).toBeTruthy();
    expect(request().multipart?.[0]).not.toHaveProperty("path");
  });

  it("gives the picked file to its own part only", async () => {
    const parts = [textPart("a", { type: "file" }), textPart("b", { type: "file" })];
    const { request } = mountPanel({ bodyType: "multipart", multipart: parts }, async () => picked);
    click(button("Dosya seç"));
    await settle();
    expect(request().multipart).toEqual([
      { ...parts[0], path: picked.path, filename: picked.filename },
      parts[1],
    ]);
  });

  it("keeps edits made while the dialog was open", async () => {
    const answer = gate<PickedFile | null>();
    const parts = [textPart("a", { type: "file" }), textPart("b")];
    const { request } = mountPanel(
      { bodyType: "multipart", multipart: parts },
      () => answer.promise,
    );
    click(button("Dosya seç"));
    type(byLabel("Form alanı adı", 1), "renamed");
    answer.resolve(picked);
    await settle();
    expect(request().multipart?.map((part) => [part.key, part.path])).toEqual([
      ["a", picked.path],
      ["renamed", undefined],
    ]);
  });

  it("removes a part", () => {
    const parts = [textPart("a"), textPart("b")];
    const { request } = mountPanel({ bodyType: "multipart", multipart: parts }, async () => null);
    click(byTitle("Form alanını kaldır", 0));
    expect(request().multipart).toEqual([parts[1]]);
  });
});

it.each(["none", "text", "json", "form"] as const)("shows nothing for a %s body", (bodyType) => {
  const pick = vi.fn(async () => null);
  const { mounted } = mountPanel({ bodyType }, pick);
  expect(mounted.container.textContent).toBe("");
});
