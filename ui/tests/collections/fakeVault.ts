// A credential store for the editor tests, standing in for the command wrappers: items in a map,
// every call logged, answers held back while a gate is closed (a store waiting on its unlock
// prompt), and the Browser preview's refusals from the real wrappers.
import type * as Commands from "../../src/core/commands";

const missing = "Gizli değer bu cihazda bulunamadı veya erişim reddedildi. Yeniden girip kaydedin.";

class FakeVault {
  items = new Map<string, string>();
  calls: string[][] = [];
  preview = false;
  // The native side's rejection of every write, when set.
  writeRefusal = "";
  private gate: Promise<void> | null = null;
  private openGate: () => void = () => {};

  reset(): void {
    this.items.clear();
    this.calls = [];
    this.preview = false;
    this.writeRefusal = "";
    this.open();
  }

  // Calls made from now on wait until `open`.
  hold(): void {
    this.gate = new Promise((resolve) => (this.openGate = resolve));
  }

  open(): void {
    this.openGate();
    this.gate = null;
  }

  writes(): string[][] {
    return this.calls.filter(([name]) => name === "set_secret");
  }

  async answer<T>(call: string[], work: () => T): Promise<T> {
    this.calls.push(call);
    await this.gate;
    return work();
  }
}

export const vault = new FakeVault();

export async function commandsMock(actual: typeof Commands): Promise<Partial<typeof Commands>> {
  return {
    getSecret: (reference) =>
      vault.preview
        ? actual.getSecret(reference)
        : vault.answer(["get_secret", reference], () => {
            const value = vault.items.get(reference);
            // The native side rejects with its message as plain text.
            if (value === undefined) throw missing;
            return value;
          }),
    setSecret: (reference, value) =>
      vault.preview
        ? actual.setSecret(reference, value)
        : vault.answer(["set_secret", reference, value], () => {
            if (vault.writeRefusal !== "") throw vault.writeRefusal;
            vault.items.set(reference, value);
            return null;
          }),
  };
}
