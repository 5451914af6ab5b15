// `make screens`: every screen of the layout sweep photographed in the real window (WebKitGTK,
// the engine users run) at the same sizes in both looks. The window runs the probe build against
// a loopback server, with real sends, history and flow reports; the PNGs go to the folder named
// by TOLVANE_SCREENS_DIR, one per look, size and screen. The English look must show no Turkish
// text: the run fails after its photographs when one does.
import { mkdirSync, readFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { it } from "vitest";
import { pageTexts, untranslatedTexts } from "./screens/languageFaults";
import { installScreenHelpers } from "./screens/pageHelpers";
import { ProbeWindow, startDisplay } from "./screens/probeWindow";
import { startScreenServer } from "./screens/screenServer";
import {
  frameReady,
  looks,
  painted,
  runFlow,
  screens,
  sendRequest,
  windowSizes,
} from "./screens/screens";
import { screenRequests, screenWorkspace } from "./screens/workspace";

const probe = process.env.TOLVANE_PROBE ?? "";
const folder = process.env.TOLVANE_SCREENS_DIR ?? "";
const identifier = JSON.parse(readFileSync(resolve(__dirname, "../../config/app.json"), "utf8"))
  .identity.identifier as string;

const fileName = (
  theme: string,
  size: { width: number; height: number },
  at: number,
  name: string,
) =>
  `${theme}-${size.width}x${size.height}-${String(at + 1).padStart(2, "0")}-${name
    .replace(/[^a-z0-9]+/gi, "-")
    .toLowerCase()}.png`;

it("photographs every screen in the real window", async () => {
  if (!probe || !folder) throw new Error("set TOLVANE_PROBE and TOLVANE_SCREENS_DIR");
  mkdirSync(folder, { recursive: true });
  const display = await startDisplay(2400, 1400);
  const server = await startScreenServer();
  const untranslated: string[] = [];
  try {
    for (const { theme, language } of looks) {
      const window = await ProbeWindow.start({
        probe,
        display: display.name,
        identifier,
        workspace: screenWorkspace(theme, language, server.base, server.unreachable),
      });
      try {
        await window.step(installScreenHelpers);
        await window.step(frameReady);
        const { json, text, html, image, failing } = screenRequests;
        for (const id of [json, text, html, image, failing]) await window.step(sendRequest, id);
        await window.step(runFlow);
        for (const size of windowSizes) {
          await window.resize(size.width, size.height);
          for (const [at, screen] of screens.entries()) {
            await window.step(screen.enter, screen.arg ?? "");
            await window.step(painted);
            await window.screenshot(join(folder, fileName(theme, size, at, screen.name)));
            if (language === "en") {
              const found = untranslatedTexts((await window.step(pageTexts)) as string[]);
              untranslated.push(
                ...found.map((text) => `${size.width}×${size.height} ${screen.name}: ${text}`),
              );
            }
            if (screen.leave) await window.step(screen.leave, screen.arg ?? "");
          }
        }
      } finally {
        window.close();
      }
    }
  } finally {
    await server.close();
    display.stop();
  }
  if (untranslated.length > 0) throw new Error(untranslated.join("\n"));
}, 1_800_000);
