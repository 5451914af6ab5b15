// The Flows page built as one script that mounts it into the page of the built interface, for
// measuring it apart from the frame around it.
import { build } from "esbuild";
import { resolve } from "node:path";

const ui = resolve(__dirname, "..");

// Leaves on `window.__flows`: `show(workspace)` renders the page with that workspace into a fixed
// 1200 × 800 box; `clear()` removes it.
const entry = `
import { flushSync } from "react-dom";
import { createRoot } from "react-dom/client";
import { useState } from "react";
import FlowsPage from "./src/pages/FlowsPage";

const box = document.createElement("div");
box.style.cssText = "position:fixed;left:0;top:0;width:1200px;height:800px;display:flex;z-index:5000";
document.body.append(box);
const root = createRoot(box);
function Page({ initial }) {
  const [workspace, setWorkspace] = useState(initial);
  return <FlowsPage active desktop requestDrag={{ current: null }} workspace={workspace}
    onChange={(flows) => setWorkspace((w) => ({ ...w, flows }))}
    createExecution={() => null}
    createRunner={() => ({ start() {}, resume() {}, pause() {}, cancel() {} })}
    onActivity={() => {}} />;
}
window.__flows = {
  show: (workspace) => flushSync(() => root.render(<Page initial={workspace} />)),
  clear: () => flushSync(() => root.render(null)),
};
`;

export async function flowsPageMount(): Promise<{ script: string; style: string }> {
  const result = await build({
    stdin: { contents: entry, resolveDir: ui, loader: "tsx", sourcefile: "bench-flows.tsx" },
    bundle: true,
    write: false,
    format: "iife",
    target: "es2022",
    jsx: "automatic",
    outdir: "bench-flows",
    define: { "process.env.NODE_ENV": '"production"' },
    logLevel: "error",
  });
  const text = (extension: string) =>
    result.outputFiles.find((file) => file.path.endsWith(extension))?.text ?? "";
  return { script: text(".js"), style: text(".css") };
}
