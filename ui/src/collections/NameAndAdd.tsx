import type { ReactNode } from "react";
import { translate } from "../core/i18n";

export interface NameAndAddProps {
  className: string;
  label: string;
  placeholder: string;
  value: string;
  onValue(value: string): void;
  icon: ReactNode;
  text: string;
  // Pressed only with a text that is not blank.
  onAdd(): void;
}

// A name field and the button that adds what it names.
export function NameAndAdd(props: NameAndAddProps) {
  return (
    <div className={props.className}>
      <input
        aria-label={translate(props.label)}
        placeholder={translate(props.placeholder)}
        value={props.value}
        onChange={(event) => props.onValue(event.target.value)}
      />
      <button
        type="button"
        className="secondary"
        disabled={props.value.trim() === ""}
        onClick={props.onAdd}
      >
        {props.icon}
        {translate(props.text)}
      </button>
    </div>
  );
}
