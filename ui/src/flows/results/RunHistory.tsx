// The run history of the selected flow: a heading with the comparison to the previous run and
// one entry per stored report; choosing an entry shows that report, choosing it again hides it.
import { useState } from "react";
import type { FlowReport } from "../../core/commands";
import { useLanguage } from "../../hooks/useLanguage";
import { CodeViewer } from "../../response/CodeViewer";
import "../../styles/flowResults.css";
import { historyEntryLabel, historyHeading } from "./reportHistory";

export interface RunHistoryProps {
  // The stored reports of the selected flow, newest first.
  reports: readonly FlowReport[];
  // Changes whenever the opened report is to close: a new run, a focus request.
  closeKey: string;
}

export function RunHistory({ reports, closeKey }: RunHistoryProps) {
  useLanguage();
  const [opened, setOpened] = useState({ closeKey, reportId: "" });
  if (opened.closeKey !== closeKey) setOpened({ closeKey, reportId: "" });
  if (reports.length === 0) return null;
  const openedId = opened.closeKey === closeKey ? opened.reportId : "";
  const openedReport = reports.find((report) => report.id === openedId);
  const choose = (id: string) => setOpened({ closeKey, reportId: id === openedId ? "" : id });
  return (
    <section className="flow-run-history">
      <h3>{historyHeading(reports)}</h3>
      <ul>
        {reports.map((report) => (
          <li key={report.id}>
            <button
              type="button"
              className={report.id === openedId ? "active" : undefined}
              aria-pressed={report.id === openedId}
              onClick={() => choose(report.id)}
            >
              {historyEntryLabel(report)}
            </button>
          </li>
        ))}
      </ul>
      {openedReport && <CodeViewer text={JSON.stringify(openedReport, null, 2)} />}
    </section>
  );
}
