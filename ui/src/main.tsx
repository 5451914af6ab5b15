// The interface's entry module. The translation module is evaluated first and sets the language
// resolved for "system"; the document keeps lang "tr" until the root applies a language.
import "./core/i18n";
import "./styles/main.css";
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { AppRoot } from "./app/AppRoot";
import { disableTextAssistance } from "./core/textAssistance";
import { TextContextMenu } from "./components/menus/TextContextMenu";

disableTextAssistance(document);

const container = document.getElementById("root");
if (container) {
  createRoot(container).render(
    <StrictMode>
      <AppRoot />
      <TextContextMenu />
    </StrictMode>,
  );
}
