// The Flows page as the frame loads it lazily: its own script and style sheet.
import "./FlowsPage.css";
import { memo } from "react";
import { FlowsView } from "../flows/page/FlowsView";
import type { FlowsPageProps } from "../flows/page/pageProps";
import { useLanguage } from "../hooks/useLanguage";

export type { FlowResultSide, FlowsPageProps, ResultViewProps } from "../flows/page/pageProps";

// Drawn again only when its props change (the root keeps them while the page is hidden), and with
// the interface language.
export default memo(function FlowsPage(props: FlowsPageProps) {
  useLanguage();
  return <FlowsView {...props} />;
});
