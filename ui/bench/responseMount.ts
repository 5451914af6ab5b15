// The response pane and the History page built as one script that mounts them into the page of
// the built interface, for measuring them before and apart from the frame around them.
import { build } from "esbuild";
import { resolve } from "node:path";

const ui = resolve(__dirname, "..");

// Leaves on `window.__response`: `showResponse(response)` (renders the pane with it),
// `setView(patch)` (changes its tab, view or search) and `showHistory()` (renders the History
// page), each into a fixed 1000 × 700 box.
const entry = `
import { useState } from "react";
import { flushSync } from "react-dom";
import { createRoot } from "react-dom/client";
import { ResponsePane } from "./src/response/ResponsePane";
import { HistoryPanel } from "./src/history/HistoryPanel";
import { initialResponseViewState } from "./src/response/viewState";

const box = document.createElement("div");
box.style.cssText = "position:fixed;left:0;top:0;width:1000px;height:700px;display:flex;z-index:5000;background:#14151a";
document.body.append(box);
const root = createRoot(box);
const control = {};
function Pane({ response }) {
  const [viewState, setViewState] = useState(initialResponseViewState);
  control.setView = (patch) => flushSync(() => setViewState((state) => ({ ...state, ...patch })));
  return <ResponsePane response={response} error="" bindingReport={null} busy={false}
    anySending={false} viewState={viewState} onViewState={setViewState} onBind={() => {}}
    toast={() => {}} />;
}
window.__response = {
  showResponse: (response) => flushSync(() => root.render(<Pane response={response} />)),
  setView: (patch) => control.setView(patch),
  showHistory: () => flushSync(() => root.render(
    <HistoryPanel collectionId="c1" onBack={() => {}} onOpenAsRequest={() => {}} />)),
  clear: () => flushSync(() => root.render(null)),
};
`;

export async function responseMount(): Promise<{ script: string; style: string }> {
  const result = await build({
    stdin: { contents: entry, resolveDir: ui, loader: "tsx", sourcefile: "bench-mount.tsx" },
    bundle: true,
    write: false,
    format: "iife",
    target: "es2022",
    jsx: "automatic",
    outdir: "bench-mount",
    define: { "process.env.NODE_ENV": '"production"' },
    logLevel: "error",
  });
  const text = (extension: string) =>
    result.outputFiles.find((file) => file.path.endsWith(extension))?.text ?? "";
  return { script: text(".js"), style: text(".css") };
}
