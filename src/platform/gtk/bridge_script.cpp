/*
 * Holds the JavaScript that links a page to the host in both directions. Calls go out through a
 * WebKit message handler whose promise carries the reply. Events come in when the host runs the
 * short function body, which hands name and payload to the delivery function installed by the main
 * script; that function shares the listeners map with listen().
 */
#include "platform/gtk/bridge_script.h"

namespace qv::platform::gtk {

// The early returns make a second run do nothing and leave a page without the handler as it was,
// alert and confirm included. A reply with its own 'error' member rejects the promise, whatever
// the value; otherwise 'ok' is the result. Delivery walks a copy of the callbacks, so one may
// unsubscribe during the event, and a throwing callback does not stop the rest.
const char* const kBridgeScript = R"JS((() => {
  if (window.__QUORVANE__) return;
  const handler = window.webkit && window.webkit.messageHandlers &&
      window.webkit.messageHandlers.quorvane;
  if (!handler) return;
  const listeners = new Map();
  let nextListenerId = 1;
  const bridge = {
    invoke(command, args) {
      const message = { cmd: String(command), args: JSON.stringify(args === undefined ? {} : args) };
      return handler.postMessage(message).then((reply) => {
        if (reply && Object.prototype.hasOwnProperty.call(reply, 'error')) throw reply.error;
        return reply ? reply.ok : null;
      });
    },
    listen(event, callback) {
      const id = nextListenerId++;
      if (!listeners.has(event)) listeners.set(event, new Map());
      listeners.get(event).set(id, callback);
      return () => { const forEvent = listeners.get(event); if (forEvent) forEvent.delete(id); };
    },
  };
  Object.defineProperty(window, '__QUORVANE__', { value: Object.freeze(bridge) });
  // alert shows a native message box without waiting for it. confirm must answer at once with
  // a boolean: a promise would read as "yes" to any caller that tests it. The page is not
  // granted a native confirmation, so the answer is the refusal, false; the interface asks
  // through its own dialog.
  window.alert = (message) => {
    bridge.invoke('plugin:dialog|message', { message: String(message === undefined ? '' : message) })
      .catch((error) => console.error(error));
  };
  window.confirm = () => false;
  Object.defineProperty(window, '__QUORVANE_DELIVER__', {
    value: (name, payloadText) => {
      const forEvent = listeners.get(name);
      if (!forEvent) return;
      const payload = JSON.parse(payloadText);
      for (const callback of Array.from(forEvent.values())) {
        try { callback({ event: name, payload }); } catch (error) { console.error(error); }
      }
    },
  });
})();)JS";

// The test drops the event without an error in a document where the delivery function is not
// installed.
const char* const kDeliverEventFunctionBody =
    "if (window.__QUORVANE_DELIVER__) window.__QUORVANE_DELIVER__(name, payload);";

}  // namespace qv::platform::gtk
