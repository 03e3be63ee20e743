/*
 * Holds the JavaScript side of the command bridge as text, with two short function bodies through
 * which the host hands events and answers back. A call goes out as a message with an id and waits
 * in a map until the answer with that id arrives.
 */
#include "desktop/bridge_script.h"

namespace qv::desktop {

// The script stops early if the bridge already exists or the host's message handler is absent. A
// page mark made from the random numbers 255 and 16 is "ff10", so the first calls are "ff10-1" and
// "ff10-2". An entry leaves `pending` before its promise settles, and an answer with an unknown id
// is dropped: {"ok":5} resolves with 5, {"error":"x"} rejects with "x". Event callbacks are copied
// before the loop, so a listener added during delivery waits for the next event, and one that
// throws does not stop the rest.
const char* const kBridgeScript = R"JS((() => {
  if (window.__QUORVANE__) return;
  const handler = window.webkit && window.webkit.messageHandlers &&
      window.webkit.messageHandlers.quorvane;
  if (!handler) return;
  const listeners = new Map();
  let nextListenerId = 1;
  // Answers come back by id. The page's own random mark keeps an answer meant for the page
  // before a reload from settling a call of the page after it.
  const pending = new Map();
  const pageMark = Array.from(crypto.getRandomValues(new Uint32Array(2)), (n) => n.toString(16)).join('');
  let nextCallNumber = 1;
  const bridge = {
    invoke(command, args) {
      const id = `${pageMark}-${nextCallNumber++}`;
      const message = { cmd: String(command), args: JSON.stringify(args === undefined ? {} : args), id };
      return new Promise((resolve, reject) => {
        pending.set(id, { resolve, reject });
        // The message's own reply only says it arrived; a refused message settles the call.
        handler.postMessage(message).catch((error) => {
          if (!pending.delete(id)) return;
          reject(error && error.message !== undefined ? error.message : String(error));
        });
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
  Object.defineProperty(window, '__QUORVANE_ANSWER__', {
    value: (id, answerText) => {
      const call = pending.get(id);
      if (!call) return;
      pending.delete(id);
      let answer;
      try { answer = JSON.parse(answerText); } catch (error) { call.reject('malformed command answer'); return; }
      if (answer && Object.prototype.hasOwnProperty.call(answer, 'error')) call.reject(answer.error);
      else call.resolve(answer ? answer.ok : null);
    },
  });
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

// `key` and `text` arrive as arguments, not pasted into the source, so they need no escaping. The
// test skips pages where the script did not set up the bridge.
const char* const kDeliverEventFunctionBody =
    "if (window.__QUORVANE_DELIVER__) window.__QUORVANE_DELIVER__(key, text);";

const char* const kDeliverAnswerFunctionBody =
    "if (window.__QUORVANE_ANSWER__) window.__QUORVANE_ANSWER__(key, text);";

}  // namespace qv::desktop
