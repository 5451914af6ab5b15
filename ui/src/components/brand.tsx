// The product's symbol and wordmark. The images live under "/brand/", where the shell serves them
// whatever the document's own path.

const symbols = {
  ink: "/brand/tolvane-symbol-ink.svg",
  purple: "/brand/tolvane-symbol-purple.svg",
};

// The symbol as decoration: square at `size` pixels, purple unless `ink`, hidden from assistive
// technology.
export function BrandMark({ size = 24, ink = false }: { size?: number; ink?: boolean }) {
  return (
    <img
      className="tolvane-mark"
      src={ink ? symbols.ink : symbols.purple}
      width={size}
      height={size}
      alt=""
      aria-hidden="true"
      draggable={false}
    />
  );
}

// The product name in letters: both colourings are present and the style sheet shows the one of
// the current look, so a theme change needs no re-render.
export function Wordmark() {
  return (
    <span className="tolvane-wordmark" role="img" aria-label="Tolvane">
      <img
        className="brand-on-dark"
        src="/brand/tolvane-wordmark-white.svg"
        alt=""
        draggable={false}
      />
      <img
        className="brand-on-light"
        src="/brand/tolvane-wordmark-ink.svg"
        alt=""
        draggable={false}
      />
    </span>
  );
}
