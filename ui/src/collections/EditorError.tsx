import { translate } from "../core/i18n";

// The last failure of an editor, in the current language; nothing while there is none.
export function EditorError({ error }: { error: string }) {
  if (error === "") return null;
  return (
    <div className="error-banner" role="alert">
      {translate(error)}
    </div>
  );
}
