import { useCallback, useEffect, useState } from "react";
import { translate, type TranslateParams } from "../../core/i18n";

export const toastDurationMs = 4500;

export type ShowToast = (text: string, params?: TranslateParams) => void;

// One line, cleared 4.5 s after its last change; the same text again does not restart the delay.
// A text with parameters is translated when it is raised, so the filled text is never looked up.
export function useToast(): [string, ShowToast] {
  const [text, setText] = useState("");
  useEffect(() => {
    if (text === "") return;
    const timer = window.setTimeout(() => setText(""), toastDurationMs);
    return () => window.clearTimeout(timer);
  }, [text]);
  const show = useCallback<ShowToast>((line, params) => {
    setText(params === undefined ? line : translate(line, params));
  }, []);
  return [text, show];
}
