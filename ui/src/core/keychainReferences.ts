// Whether an edit of the workspace has just moved a value into the credential store: a row or an
// authentication setting now holds a reference it did not hold before. The plain value it replaces
// may still stand in the saved file, so such an edit is saved at once.

const referenceKeys = ["secretRef", "credentialRef"] as const;

type Members = Readonly<Record<string, unknown>>;

function isObject(value: unknown): value is object {
  return value !== null && typeof value === "object";
}

function membersOf(value: unknown): Members {
  return isObject(value) && !Array.isArray(value) ? (value as Members) : {};
}

// Compares `next` with `previous` at the same places. Edits build new records along the path to
// what they change and share everything else, so an unchanged record is the same object and is
// passed over: an edit costs the path it changed, not the whole document.
export function gainsKeychainReference(previous: unknown, next: unknown): boolean {
  if (previous === next || !isObject(next)) return false;
  if (Array.isArray(next)) {
    const before: readonly unknown[] = Array.isArray(previous) ? previous : [];
    return next.some((item, index) => gainsKeychainReference(before[index], item));
  }
  const before = membersOf(previous);
  const after = next as Members;
  const gained = referenceKeys.some((key) => {
    const reference = after[key];
    return typeof reference === "string" && reference !== "" && before[key] !== reference;
  });
  return (
    gained || Object.keys(after).some((key) => gainsKeychainReference(before[key], after[key]))
  );
}
