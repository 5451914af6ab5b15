// @vitest-environment jsdom
import { expect, it } from "vitest";
import { ErrorBanner } from "../src/app/frame/ErrorBanner";
import { setInterfaceLanguage, type Language } from "../src/core/i18n";
import { mount, useComponentTests } from "./support/dom";

useComponentTests();

const notRegular =
  "Proje okunamadı: /dev/null normal bir dosya değil (aygıt, FIFO ya da soket); proje dosyaları normal dosya olmalı.";

it("shows a load failure and the sentence after it as whole sentences", () => {
  const cases: [Language, string, boolean, string][] = [
    // the system's reason last, with no full stop of its own
    [
      "tr",
      "Proje okunamadı: Is a directory",
      true,
      "Proje okunamadı: Is a directory. Otomatik kayıt kapalı; mevcut dosya korunuyor.",
    ],
    [
      "en",
      "Proje okunamadı: Is a directory",
      true,
      "Could not read the project: Is a directory. Autosave disabled; the existing file is preserved.",
    ],
    // a failure that ends its sentence itself
    ["tr", notRegular, true, `${notRegular} Otomatik kayıt kapalı; mevcut dosya korunuyor.`],
    // a save failure, which nothing follows
    ["en", "Permission denied", false, "Permission denied"],
  ];
  for (const [language, error, loadFailed, shown] of cases) {
    setInterfaceLanguage(language);
    const { container, unmount } = mount(<ErrorBanner error={error} loadFailed={loadFailed} />);
    expect(container.querySelector('[role="alert"]')?.textContent, error).toBe(shown);
    unmount();
  }
});
