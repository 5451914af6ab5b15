// Records of 13 JSON nodes each, as a list response holds them, every one with a note of
// `noteLength` characters. Deterministic.
export function listRecords(records: number, noteLength: number) {
  return Array.from({ length: records }, (_, i) => ({
    id: i,
    name: `item ${i}`,
    price: 12.5,
    active: i % 2 === 0,
    tags: ["a", "b"],
    owner: { id: i % 97, email: `user${i % 97}@example.test` },
    note: "n".repeat(noteLength),
  }));
}
