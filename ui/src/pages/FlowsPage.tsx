// The Flows page as the frame loads it lazily: its own script and style sheet.
import "./FlowsPage.css";
import { FlowsView } from "../flows/page/FlowsView";
import type { FlowsPageProps } from "../flows/page/pageProps";
import { useLanguage } from "../hooks/useLanguage";

export type { FlowResultSide, FlowsPageProps, ResultViewProps } from "../flows/page/pageProps";

export default function FlowsPage(props: FlowsPageProps) {
  useLanguage();
  return <FlowsView {...props} />;
}
