#include "platform/gtk/bridge_script.h"

namespace qv::platform::gtk {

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
  // alert shows a native message box without waiting for it; confirm asks for a dialog the
  // page is not granted, so it rejects, and the interface uses its own confirmation dialog.
  window.alert = (message) => {
    bridge.invoke('plugin:dialog|message', { message: String(message === undefined ? '' : message) })
      .catch((error) => console.error(error));
  };
  window.confirm = (message) => bridge.invoke('plugin:dialog|confirm', { message: String(message) });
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

const char* const kDeliverEventFunctionBody =
    "if (window.__QUORVANE_DELIVER__) window.__QUORVANE_DELIVER__(name, payload);";

}  // namespace qv::platform::gtk
