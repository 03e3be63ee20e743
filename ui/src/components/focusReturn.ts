// The one way focus goes back when a dialog, menu, picker or confirmation closes: the control
// that had it when the layer opened gets it again, so a keyboard user carries on where they
// were instead of starting over from the top of the page.

// The control that has the focus now; the page body is no control to return to.
export function focusedControl(): HTMLElement | null {
  if (typeof document === 'undefined') return null;
  const active = document.activeElement;
  return active instanceof HTMLElement && active !== document.body ? active : null;
}

// Gives the focus back to `opener` when it is still on the page; one removed meanwhile (the
// row of a deleted resume) is left alone.
export function returnFocus(opener: HTMLElement | null): void {
  if (opener?.isConnected) opener.focus();
}
