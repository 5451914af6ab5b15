// Turns a Postman authentication setting into the request's own authentication. Format 2.1 lists
// an auth type's parameters as key/value entries; format 2.0 gives them as a mapping. Both are
// read, and every parameter arrives as text whatever the file holds.
import { newRow, type Auth, type SavedRequest } from "../core/workspace";
import type { ImportContext } from "./importCollection";
import { asText, isRecord, recordOf } from "./storedValues";

type Parameter = (name: string) => string;

function parametersOf(setting: Record<string, unknown>, type: string): Parameter {
  const parameters = Object.hasOwn(setting, type) ? setting[type] : undefined;
  if (Array.isArray(parameters)) {
    return (name) => {
      const entry = parameters.find((candidate) => recordOf(candidate).key === name);
      return asText(recordOf(entry).value);
    };
  }
  const mapping = recordOf(parameters);
  return (name) => asText(Object.hasOwn(mapping, name) ? mapping[name] : undefined);
}

type AuthRule = (request: SavedRequest, parameter: Parameter) => void;

const rules: ReadonlyMap<string, AuthRule> = new Map<string, AuthRule>([
  [
    "bearer",
    (request, parameter) => {
      const token = parameter("token");
      if (token === "") return;
      request.headers.push(newRow("Authorization", `Bearer ${token}`));
      request.auth = { type: "bearer", token };
    },
  ],
  [
    "basic",
    (request, parameter) => {
      request.auth = {
        type: "basic",
        username: parameter("username"),
        password: parameter("password"),
      };
    },
  ],
  [
    "apikey",
    (request, parameter) => {
      const location: Auth["location"] = parameter("in") === "query" ? "query" : "header";
      request.auth = { type: "apikey", key: parameter("key"), value: parameter("value"), location };
    },
  ],
  ["noauth", (request) => (request.auth = { type: "none" })],
]);

// Applies `setting` (the request's own or the one it inherits) to the request. A type the
// workspace cannot hold is reported and the request keeps inheriting.
export function applyPostmanAuth(
  request: SavedRequest,
  setting: unknown,
  context: ImportContext,
): void {
  if (!isRecord(setting)) return;
  const type = asText(setting.type);
  const rule = rules.get(type);
  if (rule) {
    rule(request, parametersOf(setting, type));
  } else if (type !== "") {
    context.warnings.add("{0} kimlik doğrulaması aktarılmadı; ilgili header'ları elle ekleyin.", [
      type,
    ]);
  }
}
