// What the page keeps in the browser's storage across reloads: the script in the editor,
// each exercise's script and which exercises pass. Keys name this copy of the page, since the
// origin may hold other sites and other copies. Storage may be turned off or full: the page
// then works without it, and forgets on reload.
const PREFIX = `ulvane-playground ${location.pathname} `;

export function remember(key, value) {
  try {
    localStorage.setItem(PREFIX + key, value);
  } catch {
    // Not kept.
  }
}

// The value kept under key, or null.
export function recall(key) {
  try {
    return localStorage.getItem(PREFIX + key);
  } catch {
    return null;
  }
}
