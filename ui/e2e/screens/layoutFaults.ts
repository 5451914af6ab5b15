// What a reader would see as broken in the painted page, found from the layout (run inside the
// page; it uses nothing of this module's scope):
// - two visible text fragments drawn over each other (client rectangles of text nodes);
// - text cut off by a box that clips it, unless that box ends it with an ellipsis;
// - a control narrower than its content (its label wraps, or spills out of it);
// - and the frame's own promises: the request panels' tabs all in view, the active request tab
//   scrolled into view, an open dialog wholly in view, the flow board at least 300 px wide, the
//   running flow's rail dot painted.
// Text is visible when it is the topmost thing at its middle (not under a dialog's backdrop, not
// scrolled out of its box).
export function findLayoutFaults(): string[] {
  const faults: string[] = [];
  const describe = (element: Element) => {
    const classes = [...element.classList].slice(0, 3).join(".");
    const text = (element.textContent ?? "").replace(/\s+/g, " ").trim().slice(0, 40);
    return `<${element.tagName.toLowerCase()}${classes ? "." + classes : ""}> "${text}"`;
  };
  const styles = new Map<Element, CSSStyleDeclaration>();
  const style = (element: Element) => {
    let found = styles.get(element);
    if (!found) {
      found = getComputedStyle(element);
      styles.set(element, found);
    }
    return found;
  };
  const shown = (element: Element) =>
    element.getClientRects().length > 0 && style(element).visibility === "visible";
  const width = innerWidth;
  const height = innerHeight;

  // Visible text fragments: what lies above a fragment at its middle is its own box, text or
  // other boxes without a background (so text drawn over text counts), never a painted layer
  // such as a dialog's backdrop; text scrolled out of its box is not hit at all.
  interface Fragment {
    node: Text;
    owner: Element;
    // As laid out, and as far as the boxes around it let it be seen.
    rect: DOMRect;
    seen: DOMRect;
  }
  const clipBoxes = new Map<Element, DOMRect>();
  const clipBox = (owner: Element): DOMRect => {
    const known = clipBoxes.get(owner);
    if (known) return known;
    let box = new DOMRect(-1e6, -1e6, 2e6, 2e6);
    for (
      let at: Element | null = owner;
      at && at !== document.documentElement;
      at = at.parentElement
    ) {
      const { overflowX, overflowY } = style(at);
      if (overflowX === "visible" && overflowY === "visible") continue;
      const outer = at.getBoundingClientRect();
      const left =
        overflowX === "visible" ? box.left : Math.max(box.left, outer.left + at.clientLeft);
      const right =
        overflowX === "visible"
          ? box.right
          : Math.min(box.right, outer.left + at.clientLeft + at.clientWidth);
      const top = overflowY === "visible" ? box.top : Math.max(box.top, outer.top + at.clientTop);
      const bottom =
        overflowY === "visible"
          ? box.bottom
          : Math.min(box.bottom, outer.top + at.clientTop + at.clientHeight);
      box = new DOMRect(left, top, Math.max(0, right - left), Math.max(0, bottom - top));
    }
    clipBoxes.set(owner, box);
    return box;
  };
  const within = (rect: DOMRect, box: DOMRect) => {
    const left = Math.max(rect.left, box.left);
    const top = Math.max(rect.top, box.top);
    return new DOMRect(
      left,
      top,
      Math.max(0, Math.min(rect.right, box.right) - left),
      Math.max(0, Math.min(rect.bottom, box.bottom) - top),
    );
  };
  const covers = (element: Element) => {
    const { backgroundColor, backgroundImage, backdropFilter } = style(element);
    return (
      !/^rgba\(.*, 0\)$|^transparent$/.test(backgroundColor) ||
      backgroundImage !== "none" ||
      (backdropFilter !== undefined && backdropFilter !== "none")
    );
  };
  // The owner's box must be hit before anything painted above it; reaching one of its ancestors
  // first means its text is not drawn there (a closed part, a clipped box).
  const visibleAt = (owner: Element, x: number, y: number) => {
    for (const element of document.elementsFromPoint(x, y)) {
      if (element === owner || owner.contains(element)) return true;
      if (element.contains(owner) || covers(element)) return false;
    }
    return false;
  };
  const fragments: Fragment[] = [];
  const skipped = "script, style, textarea, select, option, noscript, template";
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  const range = document.createRange();
  for (let node = walker.nextNode() as Text | null; node; node = walker.nextNode() as Text | null) {
    const owner = node.parentElement;
    if (!owner || node.data.trim() === "" || owner.closest(skipped)) continue;
    if (style(owner).visibility !== "visible" || !owner.checkVisibility()) continue;
    range.selectNodeContents(node);
    for (const rect of range.getClientRects()) {
      if (rect.width < 1 || rect.height < 1) continue;
      if (rect.right <= 0 || rect.bottom <= 0 || rect.left >= width || rect.top >= height) continue;
      const x = Math.min(Math.max(rect.left + rect.width / 2, 0), width - 1);
      const y = Math.min(Math.max(rect.top + rect.height / 2, 0), height - 1);
      if (visibleAt(owner, x, y))
        fragments.push({ node, owner, rect, seen: within(rect, clipBox(owner)) });
    }
  }

  // Overlaps: a real overlap covers much of the smaller fragment's height, not the few pixels
  // by which the glyph boxes of tight lines touch.
  const byTop = fragments
    .filter((fragment) => fragment.seen.width >= 1 && fragment.seen.height >= 1)
    .sort((a, b) => a.seen.top - b.seen.top);
  for (let i = 0; i < byTop.length; i += 1) {
    const a = byTop[i];
    for (let j = i + 1; j < byTop.length && byTop[j].seen.top < a.seen.bottom; j += 1) {
      const b = byTop[j];
      if (a.node === b.node) continue;
      const across = Math.min(a.seen.right, b.seen.right) - Math.max(a.seen.left, b.seen.left);
      const down = Math.min(a.seen.bottom, b.seen.bottom) - Math.max(a.seen.top, b.seen.top);
      if (across > 2 && down > 0.5 * Math.min(a.seen.height, b.seen.height)) {
        faults.push(`overlapping text: ${describe(a.owner)} and ${describe(b.owner)}`);
      }
    }
  }

  // Cut-off text: a fragment reaching past the padding box of an ancestor that clips without
  // scrolling, or past the window, with no ellipsis on the way.
  const clipping = (overflow: string) => overflow === "hidden" || overflow === "clip";
  const scrolling = (overflow: string) => overflow === "auto" || overflow === "scroll";
  const reported = new Set<Element>();
  for (const { owner, rect } of fragments) {
    let ellipsis = false;
    let cut: Element | null = null;
    let scrolls = false;
    for (
      let box: Element | null = owner;
      box && box !== document.documentElement;
      box = box.parentElement
    ) {
      const { textOverflow, overflowX, overflowY } = style(box);
      if (textOverflow === "ellipsis") ellipsis = true;
      if (
        !clipping(overflowX) &&
        !clipping(overflowY) &&
        !scrolling(overflowX) &&
        !scrolling(overflowY)
      ) {
        continue;
      }
      const outer = box.getBoundingClientRect();
      const left = outer.left + box.clientLeft;
      const top = outer.top + box.clientTop;
      const pastX = rect.left < left - 1 || rect.right > left + box.clientWidth + 1;
      const pastY = rect.top < top - 1 || rect.bottom > top + box.clientHeight + 1;
      // Text a box scrolls to is not cut off.
      if ((pastX && scrolling(overflowX)) || (pastY && scrolling(overflowY))) {
        scrolls = true;
        break;
      }
      if ((pastX && clipping(overflowX) && !ellipsis) || (pastY && clipping(overflowY))) {
        cut = box;
        break;
      }
    }
    const outside = !scrolls && (rect.right > width + 1 || rect.bottom > height + 1);
    if ((cut || outside) && !reported.has(owner)) {
      reported.add(owner);
      faults.push(
        `text cut off: ${describe(owner)}${cut ? ` by ${describe(cut)}` : " by the window"}`,
      );
    }
  }

  // The frame's own promises.
  const panelTabs = document.querySelector(".request-tabs");
  if (panelTabs && shown(panelTabs) && panelTabs.scrollWidth > panelTabs.clientWidth + 1) {
    faults.push("the request panels' tabs do not all fit in their row");
  }
  const strip = document.querySelector(".request-document-tabs");
  const active = strip?.querySelector(".request-document-tab.selected");
  if (strip && active && shown(strip)) {
    const outer = strip.getBoundingClientRect();
    const tab = active.getBoundingClientRect();
    if (tab.left < outer.left - 1 || tab.right > outer.left + strip.clientWidth + 1) {
      faults.push("the active request tab is scrolled out of the tab strip");
    }
  }
  for (const dialog of document.querySelectorAll('[role="dialog"], [role="alertdialog"]')) {
    const box = dialog.getBoundingClientRect();
    if (shown(dialog) && (box.top < -1 || box.bottom > height + 1)) {
      faults.push(`a dialog is not wholly in view: ${describe(dialog)}`);
    }
  }
  const board = document.querySelector(".flow-board");
  if (board && shown(board) && board.getBoundingClientRect().width < 300) {
    faults.push(`the flow board is ${Math.round(board.getBoundingClientRect().width)} px wide`);
  }
  const dot = document.querySelector(".flow-rail-dot");
  if (dot) {
    const box = dot.getBoundingClientRect();
    const paint = style(dot).backgroundColor;
    if (box.width < 5 || box.height < 5 || paint === "rgba(0, 0, 0, 0)") {
      faults.push("the rail's flow dot is not painted");
    }
  }

  // Controls narrower than their content: the content spills out, or the control is narrower
  // than its content would be on one line. A control that ends a long name with an ellipsis on
  // purpose is as wide as it may be.
  const controls = [
    ...document.querySelectorAll<HTMLElement>(
      "button, select, summary, [role=tab], [role=option], [role=menuitem], [role=switch]",
    ),
  ].filter((control) => shown(control) && style(control).display !== "contents");
  const truncates = (control: HTMLElement) =>
    style(control).textOverflow === "ellipsis" ||
    [...control.querySelectorAll("*")].some((inner) => style(inner).textOverflow === "ellipsis");
  const canvas = document.createElement("canvas").getContext("2d");
  const widths = controls.map((control) => control.getBoundingClientRect().width);
  for (const control of controls) {
    if (control instanceof HTMLSelectElement) {
      const chosen = control.selectedOptions[0]?.textContent ?? "";
      const own = style(control);
      if (!canvas) continue;
      canvas.font = `${own.fontWeight} ${own.fontSize} ${own.fontFamily}`;
      const needed =
        canvas.measureText(chosen).width +
        parseFloat(own.paddingLeft) +
        parseFloat(own.paddingRight) +
        parseFloat(own.borderLeftWidth) +
        parseFloat(own.borderRightWidth);
      if (needed > control.getBoundingClientRect().width + 1) {
        faults.push(`select narrower than its choice: ${describe(control)}`);
      }
      continue;
    }
    if (
      control.scrollWidth > control.clientWidth + 1 ||
      control.scrollHeight > control.clientHeight + 1
    ) {
      faults.push(`content spills out of control: ${describe(control)}`);
    }
  }
  const measured = controls.filter(
    (control) => !(control instanceof HTMLSelectElement) && !truncates(control),
  );
  // Measuring changes the layout for a moment; the scroll positions it may clamp are put back.
  const scrolled = [...document.querySelectorAll("*")]
    .filter((element) => element.scrollLeft !== 0 || element.scrollTop !== 0)
    .map((element) => ({ element, left: element.scrollLeft, top: element.scrollTop }));
  const saved = measured.map((control) => control.style.cssText);
  for (const control of measured) {
    control.style.setProperty("width", "max-content", "important");
    control.style.setProperty("min-width", "0", "important");
    control.style.setProperty("max-width", "none", "important");
    control.style.setProperty("flex", "none", "important");
  }
  const needed = measured.map((control) => control.getBoundingClientRect().width);
  // A control laid out in several lines even when it may be as wide as it likes (a title over a
  // caption) is not judged by its one-line width.
  const lines = (control: HTMLElement) => {
    const rects: DOMRect[] = [];
    const texts = document.createTreeWalker(control, NodeFilter.SHOW_TEXT);
    for (let node = texts.nextNode(); node; node = texts.nextNode()) {
      if (!node.textContent?.trim()) continue;
      range.selectNodeContents(node);
      rects.push(...[...range.getClientRects()].filter((rect) => rect.height >= 1));
    }
    rects.sort((a, b) => a.top - b.top);
    let count = 0;
    let bottom = -Infinity;
    for (const rect of rects) {
      if (rect.top >= bottom - 2) count += 1;
      bottom = Math.max(bottom, rect.bottom);
    }
    return count;
  };
  const designedLines = measured.map((control, index) =>
    needed[index] > widths[controls.indexOf(control)] + 1 ? lines(control) : 1,
  );
  measured.forEach((control, index) => {
    control.style.cssText = saved[index];
  });
  for (const { element, left, top } of scrolled) {
    element.scrollLeft = left;
    element.scrollTop = top;
  }
  measured.forEach((control, index) => {
    const had = widths[controls.indexOf(control)];
    if (needed[index] > had + 1 && designedLines[index] <= 1) {
      faults.push(
        `control narrower than its content (${Math.round(had)} < ${Math.round(needed[index])} px): ${describe(control)}`,
      );
    }
  });

  return faults;
}
