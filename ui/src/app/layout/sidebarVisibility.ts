// When the collection sidebar shows. Pinned: always; hidden: never; auto: revealed by the pointer
// or the focus, hidden 220 ms after they leave unless the sidebar is hovered, holds the visible
// keyboard focus, or an interaction inside it (a resize, a drag, an open menu) holds it open.
export const closeDelayMs = 220;

export interface VisibilityEffects {
  setTimer(callback: () => void, ms: number): unknown;
  clearTimer(handle: unknown): void;
  // Whether the sidebar element is hovered or holds the visible keyboard focus right now.
  engaged(): boolean;
  onChange(visible: boolean): void;
}

export class SidebarVisibility {
  private visible = false;
  private held = false;
  private timer: unknown = null;

  constructor(private readonly effects: VisibilityEffects) {}

  isVisible(): boolean {
    return this.visible;
  }

  reveal = (): void => {
    this.cancel();
    this.set(true);
  };

  closeSoon = (): void => {
    this.cancel();
    this.timer = this.effects.setTimer(() => {
      this.timer = null;
      if (!this.held && !this.effects.engaged()) this.set(false);
    }, closeDelayMs);
  };

  toggle = (): void => {
    this.cancel();
    this.set(!this.visible);
  };

  interaction = (on: boolean): void => {
    this.held = on;
    if (on) this.cancel();
    else this.closeSoon();
  };

  // A change of mode starts hidden again.
  reset(): void {
    this.cancel();
    this.held = false;
    this.set(false);
  }

  dispose(): void {
    this.cancel();
  }

  private set(visible: boolean): void {
    if (visible === this.visible) return;
    this.visible = visible;
    this.effects.onChange(visible);
  }

  private cancel(): void {
    if (this.timer === null) return;
    this.effects.clearTimer(this.timer);
    this.timer = null;
  }
}
