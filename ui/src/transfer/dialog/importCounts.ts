// The counts the import dialog and its toast show, written with the interface language's digit
// grouping (4.800 istek, 4,800 requests); the words beside a count take its form.
import { formatNumber, translateCount, type TranslateParams } from "../../core/i18n";

// The preview's count, before the format's name.
export const previewCount = (count: number): string =>
  formatNumber(count) + translateCount(" istek ·", count);

export const importButtonText = (count: number): string =>
  formatNumber(count) + translateCount(" isteği aktar", count);

// The toast's text and parameters, for a toast that translates them as it is raised. The English
// word's form is read from the number as written, which is right: only 1 is singular, written "1".
export const importedToast = (count: number): [string, TranslateParams] => [
  "{0} istek içe aktarıldı",
  [formatNumber(count)],
];
