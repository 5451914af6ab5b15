import { useEffect, useState } from "react";
import { holdDraft, newDraftToken, releaseDraft } from "../core/busy";

// While `open` is true and the component is mounted, it holds a draft of its own.
export function useDraft(open: boolean): void {
  const [token] = useState(newDraftToken);
  useEffect(() => {
    if (!open) return;
    holdDraft(token);
    return () => releaseDraft(token);
  }, [open, token]);
}
