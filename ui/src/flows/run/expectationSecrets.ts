// Before a step is sent, the variables its expectations name (directly or through other variables)
// that live in the credential store are read, so the tests can compare against their values. Each
// name is visited once, so variables that name each other many times over cost one pass.
import type { Assertion } from "../../core/flowRecords";
import { translate } from "../../core/i18n";
import type { SecretReader } from "../../core/secrets";
import { references } from "../../request/references";
import type { VariableRow } from "../../request/resolution";

// Names a scan may already be inside when it meets one more; deeper names are left alone, as the
// expectation itself fails there as circular.
const maxChain = 30;

// Fills, in the rows of `variables`, every stored secret the enabled assertions reach: the value
// read, the reference removed and the row marked as a secret to hide. `afterRead` runs after each
// read (the caller's cancellation check).
export async function readExpectationSecrets(
  assertions: readonly Assertion[],
  variables: Map<string, VariableRow>,
  readSecret: SecretReader | undefined,
  afterRead: () => void,
): Promise<void> {
  const visited = new Set<string>();
  // `depth` is the length of the chain of names being scanned; every name of it is visited.
  const scan = async (text: string, depth: number): Promise<void> => {
    for (const { name } of references(text)) {
      if (depth > maxChain || visited.has(name)) continue;
      const row = variables.get(name);
      if (row === undefined) continue;
      visited.add(name);
      if (row.secretRef) {
        if (readSecret === undefined) {
          throw new Error(translate("Beklenti için güvenli değişken çözülemedi."));
        }
        row.value = await readSecret(row.secretRef);
        afterRead();
        delete row.secretRef;
        row.transientSecret = true;
      }
      await scan(row.value, depth + 1);
    }
  };
  for (const assertion of assertions) {
    if (assertion.enabled) await scan(assertion.expected, 0);
  }
}
