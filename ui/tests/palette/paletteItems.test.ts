import { afterEach, beforeEach, describe, expect, it } from "vitest";
import type { Flow } from "../../src/core/flowRecords";
import { setInterfaceLanguage } from "../../src/core/i18n";
import {
  buildPaletteItems,
  filterPaletteItems,
  type PaletteItem,
} from "../../src/app/palette/paletteItems";
import type { Collection, Workspace } from "../../src/core/workspace";
import { collection, savedRequest as request } from "../support/workspaceRecords";

beforeEach(() => setInterfaceLanguage("tr"));
afterEach(() => setInterfaceLanguage("tr"));

const workspace = (collections: Collection[], flows?: Pick<Flow, "id" | "name">[]): Workspace => ({
  version: 1,
  activeId: "",
  collections,
  flows: flows as Flow[] | undefined,
});

const item = (label: string, detail = ""): PaletteItem => ({
  id: `request:${label}`,
  kind: "request",
  label,
  detail,
  targetId: label,
});

describe("buildPaletteItems", () => {
  it("lists requests, then flows, then each collection's environments with the default first", () => {
    const items = buildPaletteItems(
      workspace(
        [
          collection("c1", "Mağaza", {
            requests: [request("r1", "users"), request("r2", "orders", "POST", "Admin / Old")],
            environments: [
              { id: "e1", name: "Test", variables: [] },
              { id: "e2", name: "Canlı", variables: [] },
            ],
          }),
          collection("c2", "Boş"),
        ],
        [{ id: "f1", name: "Giriş akışı" }],
      ),
    );
    expect(items).toEqual([
      {
        id: "request:r1",
        kind: "request",
        label: "users",
        detail: "GET · Mağaza",
        targetId: "r1",
        collectionId: "c1",
      },
      {
        id: "request:r2",
        kind: "request",
        label: "orders",
        detail: "POST · Mağaza / Admin / Old",
        targetId: "r2",
        collectionId: "c1",
      },
      { id: "flow:f1", kind: "flow", label: "Giriş akışı", detail: "Akış", targetId: "f1" },
      {
        id: "environment:c1:",
        kind: "environment",
        label: "Varsayılan ortam",
        detail: "Ortam · Mağaza",
        targetId: "",
        collectionId: "c1",
      },
      {
        id: "environment:c1:e1",
        kind: "environment",
        label: "Test",
        detail: "Ortam · Mağaza",
        targetId: "e1",
        collectionId: "c1",
      },
      {
        id: "environment:c1:e2",
        kind: "environment",
        label: "Canlı",
        detail: "Ortam · Mağaza",
        targetId: "e2",
        collectionId: "c1",
      },
      // A collection without environments still has its default one.
      {
        id: "environment:c2:",
        kind: "environment",
        label: "Varsayılan ortam",
        detail: "Ortam · Boş",
        targetId: "",
        collectionId: "c2",
      },
    ]);
  });

  it("has no flow entries when the workspace has no flows", () => {
    const items = buildPaletteItems(workspace([collection("c", "C")]));
    expect(items.map((entry) => entry.kind)).toEqual(["environment"]);
  });

  it("writes the default environment and its detail in the interface language", () => {
    setInterfaceLanguage("en");
    const [entry] = buildPaletteItems(workspace([collection("c", "C")]));
    expect(entry.label).toBe("Default environment");
    expect(entry.detail).toBe("Environment · C");
  });
});

describe("filterPaletteItems", () => {
  const items = [
    item("users", "GET · API"),
    item("users", "DELETE · API"),
    item("Sipariş listesi", "GET · Mağaza"),
    item("userId lookup", "GET · API / İç"),
    item("Varsayılan ortam", "Ortam · API"),
  ];
  const labels = (query: string) =>
    filterPaletteItems(items, query).map((entry) => `${entry.label} ${entry.detail}`);

  it.each([
    ["get users", ["users GET · API"]],
    ["  USERS   delete ", ["users DELETE · API"]],
    ["siparis", ["Sipariş listesi GET · Mağaza"]],
    ["SİPARİŞ", ["Sipariş listesi GET · Mağaza"]],
    ["ID", ["userId lookup GET · API / İç"]],
    ["api / ic", ["userId lookup GET · API / İç"]],
    ["ortam api", ["Varsayılan ortam Ortam · API"]],
    ["user\tget", ["users GET · API", "userId lookup GET · API / İç"]],
    ["nothing", []],
  ])("%j keeps %j", (query, expected) => {
    expect(labels(query)).toEqual(expected);
  });

  it("keeps every item for an empty or blank query", () => {
    expect(filterPaletteItems(items, "")).toEqual(items);
    expect(filterPaletteItems(items, " \t ")).toEqual(items);
  });

  it("returns at most the first 80 matches in list order", () => {
    const many = Array.from({ length: 120 }, (_, i) => item(`users ${i}`, "GET · API"));
    const shown = filterPaletteItems(many, "users");
    expect(shown).toHaveLength(80);
    expect(shown[0].label).toBe("users 0");
    expect(shown[79].label).toBe("users 79");
    expect(filterPaletteItems(many, "")).toHaveLength(80);
  });
});
