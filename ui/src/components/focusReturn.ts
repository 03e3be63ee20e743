// The one way focus goes back when a dialog, menu, picker or confirmation closes: the control
// that had it when the layer opened gets it again, so a keyboard user carries on where they
// were instead of starting over from the top of the page.

// The control that has the focus now; the page body is no control to return to.
function focusedControl(): HTMLElement | null {
  if (typeof document === 'undefined') return null;
  const active = document.activeElement;
  return active instanceof HTMLElement && active !== document.body ? active : null;
}

// Gives the focus back to `opener` when it is still on the page; one removed meanwhile (the
// row of a deleted resume) is left alone.
export function returnFocus(opener: HTMLElement | null): void {
  if (opener?.isConnected) opener.focus();
}

// Where the focus goes back to from each open layer, by the layer's element.
const layerOpeners = new WeakMap<Element, HTMLElement[]>();

// A layer's element, once drawn, keeps the way back it was opened with, for layers opened from
// inside it.
export function holdOpeners(layer: Element | null, openers: HTMLElement[]): void {
  if (layer) layerOpeners.set(layer, openers);
}

// The controls to give the focus back to when a layer opened now closes, nearest first: the
// focused control and, when that control sits in another layer, that layer's own way back. A
// layer that gives way to the one it opens (the about dialog to the announcements) takes the
// control inside it along, and the focus goes back to where that layer was opened from.
export function openerPath(): HTMLElement[] {
  const control = focusedControl();
  if (!control) return [];
  for (let node = control.parentElement; node; node = node.parentElement) {
    const outer = layerOpeners.get(node);
    if (outer) return [control, ...outer];
  }
  return [control];
}

// Gives the focus back to the nearest of `openers` still on the page.
export function returnFocusAlong(openers: HTMLElement[]): void {
  returnFocus(openers.find((opener) => opener.isConnected) ?? null);
}
