import type { SavedRequest } from "../../core/workspace";

// What the request panel shows of the active request until the request editor takes its place.
export function RequestSummary({ request }: { request: SavedRequest }) {
  return (
    <div className="request-summary">
      <span className={`method-${request.method.toLowerCase()}`}>{request.method}</span>
      <strong>{request.name}</strong>
      <code>{request.url}</code>
    </div>
  );
}
