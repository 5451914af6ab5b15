// The toolbar of the selected flow: run controls by phase, the name, duplicate and delete, the
// export for the command-line runner and the phase badge.
import { Bug, Copy, Download, Pause, Play, Square, StepForward, Trash2 } from "lucide-react";
import { useEffect, useRef, type ReactNode } from "react";
import type { Flow } from "../../core/flowRecords";
import { translate } from "../../core/i18n";
import type { RunPhase } from "../runState";
import { maxFlows, maxNameLength } from "./flowListEdits";
import { cutName } from "./stepEdits";

export interface RunButtons {
  phase: RunPhase | undefined;
  desktop: boolean;
  start(paused: boolean): void;
  pause(): void;
  resume(single: boolean): void;
  cancel(): void;
}

export interface FlowToolbarProps {
  flow: Flow;
  running: boolean;
  flowCount: number;
  renameKey: number;
  badge: string;
  run: RunButtons;
  onName(name: string): void;
  onDuplicate(): void;
  onDelete(): void;
  onExport(): void;
  children?: ReactNode;
}

// The controls take each other's place as the phase changes, so the later clicks of a double
// click land on the control that replaced the one clicked; only a first click counts.
function button(label: string, icon: ReactNode, onClick: () => void, disabled = false) {
  return (
    <button
      type="button"
      className="flow-run-button"
      disabled={disabled}
      onClick={(event) => {
        if (event.detail <= 1) onClick();
      }}
    >
      {icon}
      {translate(label)}
    </button>
  );
}

function RunControls({ run }: { run: RunButtons }) {
  if (run.phase === "running") {
    return (
      <>
        {button("Adımdan sonra duraklat", <Pause size={14} />, run.pause)}
        {button("Durdur", <Square size={14} />, run.cancel)}
      </>
    );
  }
  if (run.phase === "paused") {
    return (
      <>
        {button("Devam", <Play size={14} />, () => run.resume(false))}
        {button("Adımla", <StepForward size={14} />, () => run.resume(true))}
        {button("Durdur", <Square size={14} />, run.cancel)}
      </>
    );
  }
  return (
    <>
      {button("Çalıştır", <Play size={14} />, () => run.start(false), !run.desktop)}
      {button("Hata ayıkla", <Bug size={14} />, () => run.start(true), !run.desktop)}
    </>
  );
}

export function FlowToolbar(props: FlowToolbarProps) {
  const { flow, running } = props;
  const nameRef = useRef<HTMLInputElement>(null);
  // A rename from the flow's menu focuses the name on the next frame, once the flow is shown.
  useEffect(() => {
    if (props.renameKey === 0) return;
    const frame = requestAnimationFrame(() => nameRef.current?.focus());
    return () => cancelAnimationFrame(frame);
  }, [props.renameKey]);
  return (
    <div className="flow-toolbar">
      <RunControls run={props.run} />
      <input
        ref={nameRef}
        className="flow-name"
        value={flow.name}
        maxLength={maxNameLength}
        disabled={running}
        aria-label={translate("Akış adı")}
        onChange={(event) => props.onName(cutName(event.target.value))}
      />
      <button
        type="button"
        className="icon-button"
        title={translate("Akışı çoğalt")}
        aria-label={translate("Akışı çoğalt")}
        disabled={running || props.flowCount >= maxFlows}
        onClick={props.onDuplicate}
      >
        <Copy size={15} aria-hidden="true" />
      </button>
      <button
        type="button"
        className="icon-button"
        title={translate("Akışı sil")}
        aria-label={translate("Akışı sil")}
        disabled={running}
        onClick={props.onDelete}
      >
        <Trash2 size={15} aria-hidden="true" />
      </button>
      <button
        type="button"
        className="flow-export"
        title={translate(
          "Kasadaki değerler aktarılmaz; CLI için gereken değişkenleri dosyada tamamlayın",
        )}
        disabled={running}
        onClick={props.onExport}
      >
        <Download size={14} aria-hidden="true" />
        {translate("CLI için dışa aktar")}
      </button>
      <span className={`flow-phase phase-${props.run.phase ?? "idle"}`}>{props.badge}</span>
      {props.children}
    </div>
  );
}
