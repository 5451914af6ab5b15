// Cutting text to a length in UTF-16 units without splitting a character: when the cut would fall
// between the two halves of a surrogate pair, the whole pair is left out.
export function cutAtCodePoint(text: string, limit: number): string {
  if (text.length <= limit) return text;
  const end = Math.max(0, limit);
  const last = text.charCodeAt(end - 1);
  const highSurrogate = last >= 0xd800 && last <= 0xdbff;
  return text.slice(0, highSurrogate ? end - 1 : end);
}
