import { translate } from "../core/i18n";

// A section's title and its one line under it.
export function SectionHeading({ title, line }: { title: string; line: string }) {
  return (
    <header className="settings-section-heading">
      <h2>{translate(title)}</h2>
      <p>{translate(line)}</p>
    </header>
  );
}
