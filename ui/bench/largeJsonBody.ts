// A JSON body at the table editor's limits: 3,992 nodes in just under 1,000,000 characters, as
// 570 records of six members under "items" (each with a long note of two lines). Deterministic.
export const largeBodyRecords = 570;

export function largeJsonBody(): string {
  const note = (i: number) => `note ${i}\n`.padEnd(1_630, "lorem ipsum dolor sit amet ");
  const items = Array.from({ length: largeBodyRecords }, (_, i) => ({
    id: i,
    name: `record ${i}`,
    price: `${i}.50`,
    active: i % 2 === 0,
    parent: null,
    note: note(i),
  }));
  // The prices are written as numbers with their exact text.
  return JSON.stringify({ items }, null, 1).replace(/"price": "([0-9.]+)"/g, '"price": $1');
}
