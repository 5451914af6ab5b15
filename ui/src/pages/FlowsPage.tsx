import "./FlowsPage.css";
import { translate } from "../core/i18n";
import { FlowsView } from "../flows/page/FlowsView";
import type { FlowsPageProps } from "../flows/page/pageProps";
import { useLanguage } from "../hooks/useLanguage";

export type { FlowResultSide, FlowsPageProps, ResultViewProps } from "../flows/page/pageProps";

type Unwired = { [key in keyof FlowsPageProps]?: undefined };

// Rendered without its properties, the page shows only its heading.
export default function FlowsPage(props: FlowsPageProps | Unwired) {
  useLanguage();
  if (props.workspace === undefined) {
    return (
      <section className="flows-page">
        <h1>{translate("Akışlar / Flows")}</h1>
      </section>
    );
  }
  return <FlowsView {...props} />;
}
