// The request runner's effects in the window: the full preparation, the native send and cancel,
// and a random UUID per send.
import { cancelRequest, sendRequest } from "../core/commands";
import { newId } from "../core/workspace";
import { prepareSend } from "./assembly";
import type { RunnerEffects } from "./requestRunner";

export const desktopRunnerEffects: RunnerEffects = {
  prepare: (request, variables, auth) => prepareSend(request, variables, auth),
  send: sendRequest,
  cancel: cancelRequest,
  newId,
};
