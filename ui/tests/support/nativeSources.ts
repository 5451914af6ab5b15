// Reads the string literals of the native sources (src/**/*.cpp and *.h) as the compiler would
// see them: comments skipped, adjacent literals joined into one text, the common escapes decoded.
import { readdirSync, readFileSync } from "node:fs";
import { join, relative, resolve } from "node:path";

export interface SourceLiteral {
  file: string; // relative to the repository
  line: number;
  text: string;
}

export const repositoryRoot = resolve(__dirname, "../../..");

const escapes: Readonly<Record<string, string>> = {
  n: "\n",
  t: "\t",
  r: "\r",
  "0": "\0",
  '"': '"',
  "'": "'",
  "\\": "\\",
  "?": "?",
};

function nativeFiles(folder: string): string[] {
  return readdirSync(folder, { withFileTypes: true }).flatMap((entry) => {
    const path = join(folder, entry.name);
    if (entry.isDirectory()) return nativeFiles(path);
    return /\.(cpp|h)$/.test(entry.name) ? [path] : [];
  });
}

// A small scanner over one file. It knows just enough C++ to tell code from comments, character
// literals (and the digit separators of numbers such as 1'000), ordinary and raw strings.
class Scanner {
  private at = 0;
  private line = 1;

  constructor(private readonly source: string) {}

  literals(file: string): SourceLiteral[] {
    const found: SourceLiteral[] = [];
    while (this.at < this.source.length) {
      if (this.skipComment()) continue;
      const c = this.source[this.at]!;
      if (c === '"') {
        const line = this.line;
        found.push({ file, line, text: this.joinedString() });
      } else if (c === "R" && this.source[this.at + 1] === '"' && !this.inWord()) {
        this.rawString();
      } else if (c === "'" && !/[0-9A-Fa-f]/.test(this.source[this.at - 1] ?? "")) {
        this.quoted("'");
      } else {
        this.advance();
      }
    }
    return found;
  }

  private advance(count = 1): void {
    for (let i = 0; i < count && this.at < this.source.length; i++) {
      if (this.source[this.at] === "\n") this.line++;
      this.at++;
    }
  }

  private inWord(): boolean {
    return /[A-Za-z0-9_]/.test(this.source[this.at - 1] ?? "");
  }

  private skipComment(): boolean {
    const two = this.source.slice(this.at, this.at + 2);
    if (two === "//") {
      while (this.at < this.source.length && this.source[this.at] !== "\n") this.advance();
      return true;
    }
    if (two === "/*") {
      const end = this.source.indexOf("*/", this.at + 2);
      this.advance((end < 0 ? this.source.length : end + 2) - this.at);
      return true;
    }
    return false;
  }

  // One "..." and every literal that follows it with only blanks and comments between.
  private joinedString(): string {
    let text = this.quoted('"');
    for (;;) {
      while (/\s/.test(this.source[this.at] ?? "") || this.skipComment()) {
        if (/\s/.test(this.source[this.at] ?? "")) this.advance();
      }
      if (this.source[this.at] !== '"') return text;
      text += this.quoted('"');
    }
  }

  private quoted(quote: string): string {
    this.advance();
    let text = "";
    while (this.at < this.source.length && this.source[this.at] !== quote) {
      const c = this.source[this.at]!;
      if (c === "\\") {
        const next = this.source[this.at + 1]!;
        text += escapes[next] ?? `\\${next}`;
        this.advance(2);
      } else {
        text += c;
        this.advance();
      }
    }
    this.advance();
    return text;
  }

  private rawString(): void {
    const open = this.source.indexOf("(", this.at);
    const delimiter = this.source.slice(this.at + 2, open);
    const end = this.source.indexOf(`)${delimiter}"`, open);
    this.advance((end < 0 ? this.source.length : end + delimiter.length + 2) - this.at);
  }
}

export function nativeLiterals(): SourceLiteral[] {
  return nativeFiles(join(repositoryRoot, "src"))
    .sort()
    .flatMap((path) =>
      new Scanner(readFileSync(path, "utf8")).literals(relative(repositoryRoot, path)),
    );
}
