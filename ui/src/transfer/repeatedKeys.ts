// Whether some object of a JSON text that JSON.parse accepted names a member twice. JSON.parse
// keeps the last of them silently, so a reader that must not guess which one was meant (an
// import, a backup restore) asks this first and refuses such a text.
export function hasRepeatedKey(text: string): boolean {
  const open: Set<string>[] = [];
  const containers: string[] = [];
  for (let i = 0; i < text.length; i++) {
    const c = text[i];
    if (c === "{" || c === "[") {
      containers.push(c);
      if (c === "{") open.push(new Set());
    } else if (c === "}" || c === "]") {
      if (containers.pop() === "{") open.pop();
    } else if (c === '"') {
      const start = i;
      for (i++; text[i] !== '"'; i++) if (text[i] === "\\") i++;
      if (containers[containers.length - 1] !== "{" || !isFollowedByColon(text, i + 1)) continue;
      const keys = open[open.length - 1];
      const raw = text.slice(start + 1, i);
      const key = raw.includes("\\") ? (JSON.parse(`"${raw}"`) as string) : raw;
      if (keys.has(key)) return true;
      keys.add(key);
    }
  }
  return false;
}

function isFollowedByColon(text: string, from: number): boolean {
  let i = from;
  while (text[i] === " " || text[i] === "\t" || text[i] === "\n" || text[i] === "\r") i++;
  return text[i] === ":";
}
