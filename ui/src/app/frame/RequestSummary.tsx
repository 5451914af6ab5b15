import { Braces } from "lucide-react";
import { translate } from "../../core/i18n";
import type { Collection, SavedRequest } from "../../core/workspace";

export interface RequestSummaryProps {
  request: SavedRequest;
  collection: Collection | undefined;
  onVariables(): void;
}

// What the request panel shows of the active request until the request editor takes its place:
// its method, name and address, and the button of the variables dialog with the number of the
// collection's own variables.
export function RequestSummary({ request, collection, onVariables }: RequestSummaryProps) {
  return (
    <div className="request-summary">
      <span className={`method-${request.method.toLowerCase()}`}>{request.method}</span>
      <strong>{request.name}</strong>
      <code>{request.url}</code>
      <button type="button" className="secondary" onClick={onVariables}>
        <Braces size={14} aria-hidden="true" />
        {translate(" Değişkenler")}
        <span className="count">{collection?.variables.length ?? 0}</span>
      </button>
    </div>
  );
}
