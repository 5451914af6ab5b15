// Finding and acting on the editors' controls by the names a user sees.
import { act } from "react";
import { type } from "../support/dom";

export function byLabel<T extends HTMLElement = HTMLInputElement>(label: string, nth = 0): T {
  const found = document.querySelectorAll<T>(`[aria-label="${label}"]`)[nth];
  if (!found) throw new Error(`nothing labelled ${label}`);
  return found;
}

export function byTitle(title: string, nth = 0): HTMLButtonElement {
  const found = document.querySelectorAll<HTMLButtonElement>(`[title="${title}"]`)[nth];
  if (!found) throw new Error(`nothing titled ${title}`);
  return found;
}

export function button(text: string): HTMLButtonElement {
  const found = [...document.querySelectorAll("button")].find(
    (candidate) => candidate.textContent === text,
  );
  if (!found) throw new Error(`no button ${text}`);
  return found;
}

export function click(element: HTMLElement): void {
  act(() => element.click());
}

export function choose(select: HTMLSelectElement, value: string): void {
  act(() => {
    select.value = value;
    select.dispatchEvent(new Event("change", { bubbles: true }));
  });
}

// Lets every answer already on its way arrive and the views follow.
export async function settle(): Promise<void> {
  await act(async () => {
    for (let i = 0; i < 5; i += 1) await new Promise((resolve) => setTimeout(resolve, 0));
  });
}

export function errorText(): string | null {
  return document.querySelector(".error-banner")?.textContent ?? null;
}

// Fills a bearer token into the authentication form on screen and presses its save button.
export function saveBearer(token = "t"): void {
  choose(byLabel<HTMLSelectElement>("Auth türü"), "bearer");
  type(byLabel("Bearer token"), token);
  click(button("Auth ayarlarını kaydet"));
}
