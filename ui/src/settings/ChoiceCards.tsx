// A radio group of cards, each with a label and a line, as the appearance section shows them.
import { Check } from "lucide-react";
import type { ReactNode } from "react";
import { translate } from "../core/i18n";

export interface Choice<T extends string> {
  value: T;
  label: string;
  detail?: string;
  // Drawn above the label: a miniature or an icon.
  picture?: ReactNode;
}

interface ChoiceCardsProps<T extends string> {
  label: string;
  name: string;
  value: T;
  choices: readonly Choice<T>[];
  onChoose(value: T): void;
}

export function ChoiceCards<T extends string>(props: ChoiceCardsProps<T>) {
  return (
    <div className="choice-cards" role="radiogroup" aria-label={translate(props.label)}>
      {props.choices.map((choice) => {
        const selected = choice.value === props.value;
        return (
          <label key={choice.value} className={selected ? "choice-card selected" : "choice-card"}>
            <input
              type="radio"
              name={props.name}
              value={choice.value}
              checked={selected}
              onChange={() => props.onChoose(choice.value)}
            />
            {choice.picture}
            <span className="choice-label">{translate(choice.label)}</span>
            {choice.detail && <span className="choice-detail">{translate(choice.detail)}</span>}
            {selected && <Check className="choice-check" size={14} aria-hidden="true" />}
          </label>
        );
      })}
    </div>
  );
}
