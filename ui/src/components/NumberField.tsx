import { useState, type InputHTMLAttributes } from "react";

export interface NumberFieldProps extends Omit<
  InputHTMLAttributes<HTMLInputElement>,
  "type" | "value" | "onChange" | "onBlur"
> {
  value: number;
  // The finite number the typed text stands for (within the field's limits).
  fromText(text: string): number;
  onChange(value: number): void;
}

// A number field whose text stays as typed while it has the focus; what is stored is always the
// number `fromText` makes of it, at once. Writing the limited number back into the field under
// the caret would replace the text the user is typing, and the engine redraws far more for that
// than for a key typed.
export function NumberField({ value, fromText, onChange, ...attributes }: NumberFieldProps) {
  const [draft, setDraft] = useState<string | null>(null);
  return (
    <input
      {...attributes}
      type="number"
      value={draft ?? String(value)}
      onChange={(event) => {
        setDraft(event.target.value);
        onChange(fromText(event.target.value));
      }}
      onBlur={() => setDraft(null)}
    />
  );
}
