/*
 * A page that shows one record of the person logged in (personnel agency,
 * personnel file, collective household registration):
 *
 *   ShebaoRecordPage.show(endpoint, title, [[label, key], ...])
 *
 * asks the server with the person's identity number and shows the record's
 * fields as a card; what it cannot get shows as a message in the page.
 */
(function () {
  'use strict';
  var S = window.ShebaoService;

  function show(endpoint, title, fields) {
    var content = document.getElementById('content');
    function load() {
      S.showMessage(content, S.TEXT.loading);
      S.user(function (error, idno) {
        if (error) {
          S.showMessage(content, error);
          return;
        }
        S.request(endpoint, { idno: idno }, function (error, data) {
          if (error) {
            S.showMessage(content, error, load);
            return;
          }
          if (!S.isObject(data)) {
            S.showMessage(content, S.TEXT.malformed, load);
            return;
          }
          S.clear(content);
          content.appendChild(S.rowsCard(title, fields.map(function (f) {
            return [f[0], S.text(data, f[1])];
          })));
        });
      });
    }
    load();
  }

  window.ShebaoRecordPage = { show: show };
})();
