/*
 * The page bridge: how a page of this folder calls the application's native
 * plug-ins.
 *
 *   ShebaoBridge.call(service, action, args, success, failure)
 *
 * posts [callbackId, service, action, args] to the application and keeps the
 * callbacks under callbackId until the one answer arrives. The call goes to
 * the page's own window, as
 *   {shebaoMessageHandler: 'shebao', body: [callbackId, service, action, args]}
 * where the application takes it up; it takes calls only from the main page
 * (never from a frame inside it) and only from pages of this folder. The
 * application answers through ShebaoBridge.nativeCallback(callbackId, status, message,
 * keep): status 1 (OK) and 0 (no result) go to success(message, status), any
 * other status to failure(message, status). A call without callbacks is sent
 * as "INVALID" and never answered. Actions that answer nothing leave the
 * callbacks uncalled: a page must not wait for them.
 */
(function () {
  'use strict';
  if (window.ShebaoBridge) return;

  var callbacks = {};
  var counter = Math.floor(Math.random() * 1000000);

  function post(message) {
    window.postMessage({ shebaoMessageHandler: 'shebao', body: message }, '*');
  }

  function call(service, action, args, success, failure) {
    if (typeof service !== 'string' || typeof action !== 'string') {
      throw new TypeError('ShebaoBridge.call: service and action are texts');
    }
    if (args === undefined || args === null) args = [];
    if (!Array.isArray(args)) args = [args];
    var id = 'INVALID';
    if (typeof success === 'function' || typeof failure === 'function') {
      id = service + (counter++);
      callbacks[id] = { success: success, failure: failure };
    }
    try {
      post([id, service, action, args]);
    } catch (e) {
      // Arguments that cannot be sent (functions, DOM nodes): no call.
      delete callbacks[id];
      throw e;
    }
    return id;
  }

  function nativeCallback(id, status, message, keep) {
    var entry = callbacks[id];
    if (!entry) return;
    if (!keep) delete callbacks[id];
    var fn = (status === 0 || status === 1) ? entry.success : entry.failure;
    if (typeof fn !== 'function') return;
    try {
      fn(message, status);
    } catch (e) {
      if (window.console) console.error('ShebaoBridge callback: ' + e);
    }
  }

  window.ShebaoBridge = {
    call: call,
    nativeCallback: nativeCallback,
    // Calls still waiting for their answer.
    pending: function () { return Object.keys(callbacks).length; }
  };
})();
