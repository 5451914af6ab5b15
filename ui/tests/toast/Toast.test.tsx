// @vitest-environment jsdom
// The toast line: a failure never wears the success's check mark, seen or heard, and the line
// keeps its timing rules whatever its kind.
import { act } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { Toast } from "../../src/components/toast/Toast";
import {
  toastDurationMs,
  useToast,
  type ShowToast,
  type ToastKind,
} from "../../src/components/toast/useToast";
import { setInterfaceLanguage } from "../../src/core/i18n";
import { mount, useComponentTests } from "../support/dom";

useComponentTests();

const shown = () => document.querySelector(".toast");
const marks = () =>
  [...(shown()?.querySelectorAll("svg") ?? [])].map((svg) =>
    [...svg.classList].find((name) => name.startsWith("lucide-")),
  );

describe("Toast", () => {
  it.each([
    ["success", "Dosya kaydedildi.", "File saved.", "lucide-check", "status", "toast"],
    [
      "failure",
      "Dosya kaydedilemedi. Konum izinlerini kontrol edin.",
      "Could not save the file. Check the location's permissions.",
      "lucide-triangle-exclamation-point",
      "alert",
      "toast toast-failure",
    ],
  ] as const)(
    "shows a %s with its own mark and role",
    (kind, text, english, mark, role, classes) => {
      setInterfaceLanguage("en");
      mount(<Toast line={{ kind, text }} />);
      expect(marks()).toEqual([mark]);
      expect(shown()!.getAttribute("role")).toBe(role);
      expect(shown()!.className).toBe(classes);
      expect(shown()!.textContent).toBe(english);
    },
  );

  it("shows nothing for the empty line", () => {
    mount(<Toast line={{ kind: "failure", text: "" }} />);
    expect(shown()).toBeNull();
  });
});

describe("useToast", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  function root() {
    const api = { show: null as unknown as ShowToast, clear: () => {} };
    function Root() {
      const [line, show, clear] = useToast();
      api.show = show;
      api.clear = clear;
      return <Toast line={line} />;
    }
    mount(<Root />);
    return {
      show: (kind: ToastKind, text: string) => act(() => api.show(kind, text)),
      clear: () => act(() => api.clear()),
      wait: (ms: number) => act(() => vi.advanceTimersByTime(ms)),
    };
  }

  it("keeps the delay for the same line, restarts it for the same text of another kind", () => {
    const toast = root();
    toast.show("success", "Kopya oluşturuldu.");
    toast.wait(toastDurationMs - 1000);
    toast.show("success", "Kopya oluşturuldu.");
    toast.wait(1000);
    expect(shown()).toBeNull();

    toast.show("success", "Kopya oluşturuldu.");
    toast.wait(toastDurationMs - 1000);
    toast.show("failure", "Kopya oluşturuldu.");
    expect([marks(), shown()!.getAttribute("role")]).toEqual([
      ["lucide-triangle-exclamation-point"],
      "alert",
    ]);
    toast.wait(1000);
    expect(shown()).not.toBeNull();
    toast.wait(toastDurationMs - 1000);
    expect(shown()).toBeNull();
  });

  it("clears the line at once", () => {
    const toast = root();
    toast.show("failure", "Koleksiyon artık mevcut değil.");
    toast.clear();
    expect(shown()).toBeNull();
  });
});
