import type { CSSProperties, PointerEvent as ReactPointerEvent, ReactNode } from "react";
import { translate } from "../../core/i18n";
import type { PanelLayout } from "../../core/preferences";

export interface RequestLayoutProps {
  layout: PanelLayout;
  requestPaneRatio: number;
  editor: ReactNode;
  response: ReactNode;
  onResize(event: ReactPointerEvent<HTMLElement>): void;
}

// The request editor and the response pane sharing the content area, with the handle between.
export function RequestLayout(props: RequestLayoutProps) {
  const horizontal = props.layout === "horizontal";
  const style = { "--request-ratio": `${props.requestPaneRatio * 100}%` } as CSSProperties;
  return (
    <div className={`request-response-layout ${props.layout}`} style={style}>
      <section className="request-pane">{props.editor}</section>
      <div
        className="panel-resizer"
        role="separator"
        aria-label={translate("İstek yanıt panellerini boyutlandır")}
        aria-orientation={horizontal ? "vertical" : "horizontal"}
        onPointerDown={props.onResize}
      />
      <section className="response-section">{props.response}</section>
    </div>
  );
}
