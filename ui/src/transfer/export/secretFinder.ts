// Replaces every occurrence of a set of texts by the redaction marker in one pass over the text
// (an Aho–Corasick automaton over UTF-16 code units), so a thousand known secrets cost little more
// than one. Overlapping occurrences are covered by a single marker: replacing secrets one after
// another would leave the uncovered part of the second one in clear. A marker already in the text,
// plain or percent-encoded, is left whole: a short secret such as "end" must not cut into it.
import { redactionMarker } from "../../request/assembly";

export type Masker = (text: string) => string;

const markerWord = "gizlendi";
// The marker as it stands in a text and as a URL or form body carries it; the split keeps it.
const markerForms = new RegExp(`(${redactionMarker}|${encodeURIComponent(redactionMarker)})`, "i");

interface Automaton {
  next: Map<number, number>[];
  fail: number[];
  // The length of the longest text ending at this state, through the failure links too; 0 for none.
  longest: number[];
}

function addText(automaton: Automaton, text: string): void {
  let state = 0;
  for (let i = 0; i < text.length; i += 1) {
    const code = text.charCodeAt(i);
    let target = automaton.next[state].get(code);
    if (target === undefined) {
      target = automaton.next.length;
      automaton.next.push(new Map());
      automaton.fail.push(0);
      automaton.longest.push(0);
      automaton.next[state].set(code, target);
    }
    state = target;
  }
  automaton.longest[state] = Math.max(automaton.longest[state], text.length);
}

function step(automaton: Automaton, state: number, code: number): number {
  let current = state;
  for (;;) {
    const target = automaton.next[current].get(code);
    if (target !== undefined) return target;
    if (current === 0) return 0;
    current = automaton.fail[current];
  }
}

// Breadth first, so every failure target is finished before the states that point to it.
function linkFailures(automaton: Automaton): void {
  const queue: number[] = [...automaton.next[0].values()];
  for (let head = 0; head < queue.length; head += 1) {
    const state = queue[head];
    for (const [code, target] of automaton.next[state]) {
      const fallback = step(automaton, automaton.fail[state], code);
      automaton.fail[target] = fallback === target ? 0 : fallback;
      automaton.longest[target] = Math.max(
        automaton.longest[target],
        automaton.longest[automaton.fail[target]],
      );
      queue.push(target);
    }
  }
}

// Covered ranges [start, end) of `text`, overlapping ones merged, in text order.
function coveredRanges(automaton: Automaton, text: string): [number, number][] {
  const ranges: [number, number][] = [];
  let state = 0;
  for (let i = 0; i < text.length; i += 1) {
    state = step(automaton, state, text.charCodeAt(i));
    const length = automaton.longest[state];
    if (length === 0) continue;
    let start = i + 1 - length;
    while (ranges.length > 0 && ranges[ranges.length - 1][1] > start) {
      start = Math.min(start, ranges.pop()![0]);
    }
    ranges.push([start, i + 1]);
  }
  return ranges;
}

export function createMasker(secrets: Iterable<string>): Masker {
  const automaton: Automaton = { next: [new Map()], fail: [0], longest: [0] };
  let count = 0;
  for (const secret of secrets) {
    if (secret === "") continue;
    addText(automaton, secret);
    count += 1;
  }
  if (count === 0) return (text) => text;
  linkFailures(automaton);
  const maskPiece = (text: string) => {
    const ranges = coveredRanges(automaton, text);
    if (ranges.length === 0) return text;
    const pieces: string[] = [];
    let position = 0;
    for (const [start, end] of ranges) {
      pieces.push(text.slice(position, start), redactionMarker);
      position = end;
    }
    pieces.push(text.slice(position));
    return pieces.join("");
  };
  return (text) => {
    if (!text.includes(markerWord)) return maskPiece(text);
    // The markers stand at the odd positions of the split.
    return text
      .split(markerForms)
      .map((piece, i) => (i % 2 === 1 ? piece : maskPiece(piece)))
      .join("");
  };
}
