// The choices of the response pane that the application root keeps across active requests.
import type { BodyView } from "./displayText";

export type ResponseTab = "body" | "headers";

export interface ResponseViewState {
  tab: ResponseTab;
  view: BodyView;
  search: string;
}

export const initialResponseViewState: ResponseViewState = {
  tab: "body",
  view: "pretty",
  search: "",
};
