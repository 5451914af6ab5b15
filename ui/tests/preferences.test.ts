import { describe, expect, it } from "vitest";
import {
  clampPreference,
  defaultPreferences,
  normalizePreferences,
  resolveTheme,
  type Preferences,
} from "../src/core/preferences";

describe("normalizePreferences", () => {
  it.each([undefined, null, "dark", 42, []])("reads %j as the defaults", (stored) => {
    expect(normalizePreferences(stored)).toEqual(defaultPreferences);
  });

  it.each<[string, unknown, Preferences[keyof Preferences]]>([
    ["language", "tr", "tr"],
    ["language", "en", "en"],
    ["language", "EN", "system"],
    ["theme", "dark", "dark"],
    ["theme", "light", "light"],
    ["theme", "DARK", "system"],
    ["importHintDismissed", true, true],
    ["importHintDismissed", "true", false],
    ["automaticUpdates", false, false],
    ["automaticUpdates", "false", true],
    ["automaticUpdates", null, true],
    ["sidebarMode", "auto", "auto"],
    ["sidebarMode", "hidden", "hidden"],
    ["sidebarMode", "Hidden", "pinned"],
    ["panelLayout", "horizontal", "horizontal"],
    ["panelLayout", "grid", "vertical"],
    ["sidebarWidth", 1000, 420],
    ["sidebarWidth", 100, 210],
    ["sidebarWidth", 300.5, 300.5],
    ["sidebarWidth", "300", 260],
    ["panelHeight", 5000, 1200],
    ["panelHeight", Number.NaN, 190],
    ["requestPaneRatio", 0.1, 0.25],
    ["requestPaneRatio", Number.POSITIVE_INFINITY, 0.5],
  ])(
    "normalises %s %j to %j and leaves the other keys at their defaults",
    (key, value, expected) => {
      expect(normalizePreferences({ [key]: value })).toEqual({
        ...defaultPreferences,
        [key]: expected,
      });
    },
  );

  it("returns exactly the nine keys, dropping anything else", () => {
    const stored = { theme: "light", extra: 1 };
    const result = normalizePreferences(stored);
    expect(Object.keys(result).sort()).toEqual(Object.keys(defaultPreferences).sort());
    expect(Object.keys(result)).toHaveLength(9);
    expect(result.theme).toBe("light");
  });

  it("keeps the defaults frozen", () => {
    expect(Object.isFrozen(defaultPreferences)).toBe(true);
  });
});

describe("clampPreference", () => {
  it.each<[unknown, number]>([
    [5, 5],
    [-1, 0],
    [11, 10],
    [undefined, 7],
    ["5", 7],
    [Number.NaN, 7],
    [Number.NEGATIVE_INFINITY, 7],
  ])("clamps %j into 0..10 with the default 7 to %j", (value, expected) => {
    expect(clampPreference(value, 7, 0, 10)).toBe(expected);
  });
});

describe("resolveTheme", () => {
  it.each([
    ["system", true, "dark"],
    ["system", false, "light"],
    ["light", true, "light"],
    ["dark", false, "dark"],
  ] as const)("%s with a dark system %j gives %s", (preference, systemDark, expected) => {
    expect(resolveTheme(preference, systemDark)).toBe(expected);
  });
});
