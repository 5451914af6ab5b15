// Placeholder until the flow model lands: accepts any list.
export function validateFlows(flows: unknown): void {
  if (!Array.isArray(flows)) throw new Error("Akış verisi geçersiz.");
}
