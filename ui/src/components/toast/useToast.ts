import { useCallback, useEffect, useState } from "react";
import { translate, type TranslateParams } from "../../core/i18n";

export const toastDurationMs = 4500;

// What a line reports: something done ("success", shown with a check mark) or something that
// failed or was refused ("failure", shown with a warning mark). Every caller names it.
export type ToastKind = "success" | "failure";

export interface ToastLine {
  kind: ToastKind;
  text: string;
}

export type ShowToast = (kind: ToastKind, text: string, params?: TranslateParams) => void;

const noLine: ToastLine = { kind: "success", text: "" };

// One line, cleared 4.5 s after its last change; the same line again does not restart the delay.
// A text with parameters is translated when it is raised, so the filled text is never looked up.
// Also returns a function that clears the line at once.
export function useToast(): [ToastLine, ShowToast, () => void] {
  const [line, setLine] = useState(noLine);
  useEffect(() => {
    if (line.text === "") return;
    const timer = window.setTimeout(() => setLine(noLine), toastDurationMs);
    return () => window.clearTimeout(timer);
  }, [line]);
  const show = useCallback<ShowToast>((kind, text, params) => {
    const shown = params === undefined ? text : translate(text, params);
    setLine((current) =>
      current.kind === kind && current.text === shown ? current : { kind, text: shown },
    );
  }, []);
  const clear = useCallback(() => setLine(noLine), []);
  return [line, show, clear];
}
