// Moves the secret-looking values of an imported collection into the credential store before it
// joins the workspace, leaving references behind. Works on a copy; the first refused store write
// rejects the whole move (values already stored stay in the store, unreferenced).
import { authReferencePrefix, variableReferencePrefix } from "../../core/secrets";
import type { Auth, Collection, KeyValueRow, SavedRequest } from "../../core/workspace";
import { redactionMarker } from "../../request/assembly";

// A name that may hold a secret: token, password, secret, authorization, cookie, or api followed
// by key directly or after one "-" or "_", in any letter case.
export const exportSecretPattern = /token|password|secret|authorization|cookie|api[-_]?key/i;

export interface SecureEffects {
  // False in the Browser preview, where imported secrets stay plain in the workspace.
  desktop: boolean;
  setSecret(reference: string, value: string): Promise<unknown>;
  uuid(): string;
}

const movable = (value: string) =>
  value !== "" && !value.includes("{{") && !value.includes(redactionMarker);

const movableRow = (row: KeyValueRow) =>
  !row.secretRef && exportSecretPattern.test(row.key) && movable(row.value);

class Migration {
  private readonly taken: Set<string>;

  constructor(
    private readonly effects: SecureEffects,
    private readonly collection: Collection,
  ) {
    this.taken = new Set(variableNames(collection));
  }

  // Every secret row of one list is stored at once; the list is done when all of them are.
  async rows(rows: KeyValueRow[]): Promise<void> {
    await Promise.all(
      rows.map(async (row, index) => {
        if (!movableRow(row)) return;
        const secretRef = variableReferencePrefix + this.effects.uuid();
        await this.effects.setSecret(secretRef, row.value);
        rows[index] = { ...row, value: "", secretRef };
      }),
    );
  }

  async auth(auth: Auth | undefined): Promise<Auth | undefined> {
    if (!auth || auth.credentialRef || auth.type === "none" || auth.type === "inherit") {
      return auth;
    }
    const credentialRef = authReferencePrefix + this.effects.uuid();
    await this.effects.setSecret(credentialRef, JSON.stringify(secretPart(auth)));
    const kept: Auth = { type: auth.type };
    if (auth.key !== undefined) kept.key = auth.key;
    if (auth.location !== undefined) kept.location = auth.location;
    kept.credentialRef = credentialRef;
    return kept;
  }

  // A secret header or query value becomes a reference to a new collection variable that holds
  // it in the store; one row after another.
  async requestRows(rows: KeyValueRow[]): Promise<void> {
    for (const [index, row] of rows.entries()) {
      if (!exportSecretPattern.test(row.key) || !movable(row.value)) continue;
      const name = this.freshName();
      const secretRef = variableReferencePrefix + this.effects.uuid();
      await this.effects.setSecret(secretRef, row.value);
      this.collection.variables.push({
        id: this.effects.uuid(),
        key: name,
        value: "",
        enabled: true,
        secretRef,
      });
      rows[index] = { ...row, value: `{{${name}}}` };
    }
  }

  // A name no variable of the collection already has, drawn again on a collision.
  private freshName(): string {
    for (;;) {
      const name = `import_secret_${this.effects.uuid().slice(0, 8)}`;
      if (this.taken.has(name)) continue;
      this.taken.add(name);
      return name;
    }
  }
}

function variableNames(collection: Collection): string[] {
  const lists = [
    collection.variables,
    ...(collection.environments ?? []).map((environment) => environment.variables),
    ...(collection.folders ?? []).map((folder) => folder.variables),
  ];
  return lists.flatMap((rows) => rows.map((row) => row.key));
}

function secretPart(auth: Auth): Record<string, string> {
  if (auth.type === "basic")
    return { username: auth.username ?? "", password: auth.password ?? "" };
  if (auth.type === "bearer") return { token: auth.token ?? "" };
  return { value: auth.value ?? "" };
}

async function secureRequest(migration: Migration, request: SavedRequest): Promise<void> {
  request.auth = await migration.auth(request.auth);
  const type = request.auth?.type;
  if (type === "bearer" || type === "basic") {
    request.headers = request.headers.filter((row) => row.key.toLowerCase() !== "authorization");
  }
  await migration.requestRows(request.headers);
  await migration.requestRows(request.query);
}

export async function secureCollection(
  collection: Collection,
  effects: SecureEffects,
): Promise<Collection> {
  if (!effects.desktop) return collection;
  const copy = structuredClone(collection);
  const migration = new Migration(effects, copy);
  await migration.rows(copy.variables);
  copy.auth = await migration.auth(copy.auth);
  for (const environment of copy.environments ?? []) await migration.rows(environment.variables);
  for (const folder of copy.folders ?? []) {
    await migration.rows(folder.variables);
    folder.auth = await migration.auth(folder.auth);
  }
  for (const request of copy.requests) await secureRequest(migration, request);
  return copy;
}
