/*
 * What the employment-service pages share: the requests to the agency's
 * server, the person who uses the application, the loading panel and the
 * messages a page shows instead of what it could not get.
 *
 *   ShebaoService.request(endpoint, params, done)
 *
 * posts the form body data={...} (as the application itself does: "%", "&"
 * and "+" written as %25, %26, %2B) to window.ShebaoConfig.serviceAddress +
 * endpoint, with the loading panel up while it runs, and calls
 * done(error, data): error is null and data the answer's "data" when the
 * server answered infocode 0; otherwise error is the Chinese text to show
 * (the server's own "infomessage" when it gave one).
 */
(function () {
  'use strict';
  if (window.ShebaoService) return;

  var TEXT = {
    network: '网络连接失败，请检查网络设置后重试',
    timeout: '服务器响应超时，请稍后重试',
    server: '服务器繁忙，请稍后重试',
    malformed: '服务器返回的数据有误，请稍后重试',
    noAddress: '未配置服务地址，无法查询',
    noUser: '请先登录后再使用就业服务',
    failed: '查询失败，请稍后重试',
    loading: '正在加载…',
    pageError: '页面出错了，请返回后重试'
  };

  // The choices the job pages offer (the server accepts these).
  var CHOICES = {
    areas: ['市南区', '市北区', '李沧区', '崂山区', '城阳区'],
    categories: ['财务会计', '销售', '技术工人', '行政文员', '餐饮服务', '物流运输', '计算机'],
    salaries: ['3000以下', '3000-5000', '5000-8000', '8000以上']
  };

  function bridge(service, action, args, success, failure) {
    if (!window.ShebaoBridge) return null;
    return ShebaoBridge.call(service, action, args, success, failure);
  }

  // The loading panel: one for all requests running at a time.
  var running = 0;
  function loadingStarted() {
    if (running++ === 0) bridge('Notification', 'showLoading', ['', TEXT.loading]);
  }
  function loadingEnded() {
    if (running > 0 && --running === 0) bridge('Notification', 'hideLoading', []);
  }

  function formBody(params) {
    var json = JSON.stringify(params || {});
    return 'data=' + json.replace(/%/g, '%25').replace(/&/g, '%26').replace(/\+/g, '%2B');
  }

  function isObject(value) {
    return value !== null && typeof value === 'object' && !Array.isArray(value);
  }

  function request(endpoint, params, done) {
    var config = window.ShebaoConfig || {};
    var base = typeof config.serviceAddress === 'string' ? config.serviceAddress : '';
    var finished = false;
    function finish(error, data) {
      if (finished) return;
      finished = true;
      loadingEnded();
      try {
        done(error, data);
      } catch (e) {
        showPageError(e);
      }
    }
    if (!base) {
      loadingStarted();
      setTimeout(function () { finish(TEXT.noAddress); }, 0);
      return;
    }
    var xhr = new XMLHttpRequest();
    try {
      xhr.open('POST', base + endpoint, true);
      xhr.setRequestHeader('Content-Type', 'application/x-www-form-urlencoded');
      var seconds = parseFloat(config.requestTimeout);
      xhr.timeout = Math.round((isFinite(seconds) && seconds > 0 ? seconds : 30) * 1000);
    } catch (e) {
      loadingStarted();
      setTimeout(function () { finish(TEXT.network); }, 0);
      return;
    }
    xhr.onload = function () {
      var answer = null;
      try {
        answer = JSON.parse(xhr.responseText);
      } catch (e) {
        answer = null;
      }
      if (!isObject(answer) || typeof answer.infocode !== 'number') {
        finish(xhr.status >= 500 ? TEXT.server : TEXT.malformed);
        return;
      }
      if (answer.infocode !== 0) {
        var message = typeof answer.infomessage === 'string' && answer.infomessage ? answer.infomessage : TEXT.failed;
        finish(message);
        return;
      }
      finish(null, answer.data);
    };
    xhr.onerror = function () { finish(TEXT.network); };
    xhr.ontimeout = function () { finish(TEXT.timeout); };
    loadingStarted();
    xhr.send(formBody(params));
  }

  // The identity number of the person logged in: done(error, idno).
  function user(done) {
    var answered = false;
    var id = bridge('AppUser', 'user', [], function (message) {
      if (answered) return;
      answered = true;
      var idno = isObject(message) && typeof message.idno === 'string' ? message.idno : '';
      done(idno ? null : TEXT.noUser, idno);
    });
    if (id === null) done(TEXT.noUser, '');
  }

  // A value of an answer as text: texts as they are, numbers in decimal,
  // anything else (missing, null, lists, objects) as "".
  function text(object, key) {
    if (!isObject(object)) return '';
    var value = object[key];
    if (typeof value === 'string') return value;
    if (typeof value === 'number' && isFinite(value)) return String(value);
    return '';
  }

  function list(value) {
    return Array.isArray(value) ? value.filter(isObject) : null;
  }

  // Elements built with text only: nothing of an answer is read as markup.
  function el(tag, className, content) {
    var node = document.createElement(tag);
    if (className) node.className = className;
    if (content !== undefined && content !== null) node.textContent = content;
    return node;
  }

  function clear(node) {
    while (node.firstChild) node.removeChild(node.firstChild);
  }

  // A card of label/value rows: rows is [[label, value], ...].
  function rowsCard(title, rows) {
    var card = el('div', 'card');
    if (title) card.appendChild(el('h2', null, title));
    rows.forEach(function (row) {
      var line = el('div', 'row');
      line.appendChild(el('span', 'label', row[0]));
      line.appendChild(el('span', 'value', row[1] === '' ? '—' : row[1]));
      card.appendChild(line);
    });
    return card;
  }

  // Puts the message in place of the page's content, with a button that
  // tries again when `retry` is given.
  function showMessage(container, message, retry) {
    clear(container);
    var box = el('div', 'message');
    box.appendChild(el('p', 'message-text', message));
    if (typeof retry === 'function') {
      var again = el('button', 'primary', '重新查询');
      again.type = 'button';
      again.addEventListener('click', retry);
      box.appendChild(again);
    }
    container.appendChild(box);
  }

  function toast(text) { bridge('Toast', 'showToast', [text, 0, 1]); }

  // A fault of the page's own script shows in words, not as a blank page.
  function showPageError() {
    var content = document.querySelector('.content');
    if (content) showMessage(content, TEXT.pageError);
  }
  window.addEventListener('error', function () { showPageError(); });

  window.ShebaoService = {
    TEXT: TEXT,
    CHOICES: CHOICES,
    request: request,
    user: user,
    text: text,
    list: list,
    isObject: isObject,
    el: el,
    clear: clear,
    rowsCard: rowsCard,
    showMessage: showMessage,
    toast: toast,
    bridge: bridge,
    formBody: formBody,
    // Requests still running.
    running: function () { return running; }
  };
})();
