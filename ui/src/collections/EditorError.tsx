import { translateMessage } from "../core/messageText";

// The last failure of an editor, in the current language; nothing while there is none.
export function EditorError({ error }: { error: string }) {
  if (error === "") return null;
  return (
    <div className="error-banner" role="alert">
      {translateMessage(error)}
    </div>
  );
}
