// The type and value cells of a table row.
import { Sparkles } from "lucide-react";
import type { KeyboardEvent } from "react";
import { formatNumber, translate } from "../../core/i18n";
import type { JsonKind } from "../jsonTree";
import { lineHeight, type JsonRow } from "./tableRows";

const kindLabels: readonly [JsonKind, string][] = [
  ["object", "Nesne"],
  ["array", "Dizi"],
  ["string", "Metin"],
  ["number", "Sayı"],
  ["boolean", "Boolean"],
];

export function KindSelect(props: { row: JsonRow; onKind(kind: JsonKind): void }) {
  const { row } = props;
  return (
    <select
      className="json-kind"
      aria-label={translate("{0} türü", [row.label])}
      value={row.node.kind}
      onChange={(event) => props.onKind(event.currentTarget.value as JsonKind)}
    >
      {kindLabels.map(([kind, label]) => (
        <option key={kind} value={kind}>
          {translate(label)}
        </option>
      ))}
      <option value="null">Null</option>
    </select>
  );
}

export interface ValueCellProps {
  row: JsonRow;
  onText(text: string): void;
  // Enter without Shift, Cmd or Ctrl: on to the next value field.
  onNext(): void;
  onDynamic?: () => void;
}

export function ValueCell({ row, onText, onNext, onDynamic }: ValueCellProps) {
  const node = row.node;
  const label = translate("{0} değeri", [row.label]);
  if (node.kind === "object")
    return <span className="json-count">{formatNumber(node.entries.length)} alan</span>;
  if (node.kind === "array") {
    return (
      <span className="json-count">
        {formatNumber(node.entries.length)} {translate("öğe")}
      </span>
    );
  }
  if (node.kind === "null") return <span className="json-null">null</span>;
  if (node.kind === "boolean") {
    return (
      <select
        className="json-boolean"
        aria-label={label}
        value={node.text}
        onChange={(event) => onText(event.currentTarget.value)}
      >
        <option value="true">true</option>
        <option value="false">false</option>
      </select>
    );
  }
  const onKeyDown = (event: KeyboardEvent<HTMLElement>) => {
    if (event.key !== "Enter" || event.shiftKey || event.metaKey || event.ctrlKey) return;
    if (event.nativeEvent.isComposing) return;
    event.preventDefault();
    onNext();
  };
  if (node.kind === "number") {
    return (
      <input
        className="json-value"
        data-json-value=""
        aria-label={label}
        placeholder="0"
        inputMode="decimal"
        spellCheck={false}
        value={node.text}
        onChange={(event) => onText(event.currentTarget.value)}
        onKeyDown={onKeyDown}
      />
    );
  }
  return (
    <span className="json-string-cell">
      <textarea
        className="json-value"
        data-json-value=""
        aria-label={label}
        placeholder={translate("Değer")}
        rows={row.lines}
        style={{ height: lineHeight * row.lines + 8 }}
        spellCheck={false}
        value={node.text}
        onChange={(event) => onText(event.currentTarget.value)}
        onKeyDown={onKeyDown}
      />
      {onDynamic && (
        <button
          type="button"
          className="icon subtle json-dynamic"
          title={translate("{0} için dinamik değer", [row.label])}
          aria-label={translate("{0} için dinamik değer", [row.label])}
          onClick={onDynamic}
        >
          <Sparkles size={14} aria-hidden="true" />
        </button>
      )}
    </span>
  );
}
