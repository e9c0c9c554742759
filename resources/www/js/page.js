/* What every employment-service page does: its back button leaves the web
 * screen through the application (unless the page handles it itself, e.g.
 * to close a detail it shows), and a page can show a short message. */
(function () {
  'use strict';
  window.ShebaoPage = {
    // A page sets this to handle its back button; answering true keeps the
    // page.
    onBack: null,
    back: function () {
      var page = window.ShebaoPage;
      if (typeof page.onBack === 'function' && page.onBack()) return;
      if (window.ShebaoBridge) ShebaoBridge.call('SecondShowViewNav', 'popView', []);
    },
    toast: function (text) {
      if (window.ShebaoBridge) ShebaoBridge.call('Toast', 'showToast', [text, 0, 2]);
    }
  };
  // As on a phone, a tapped button keeps no focus (a focused element would
  // be scrolled back into view when the page takes the focus again).
  document.addEventListener('click', function (event) {
    var target = event.target;
    var button = target && target.closest ? target.closest('button, a') : null;
    if (button && typeof button.blur === 'function') setTimeout(function () { button.blur(); }, 0);
  });
  document.addEventListener('DOMContentLoaded', function () {
    var back = document.querySelector('.bar .back');
    if (back) back.addEventListener('click', window.ShebaoPage.back);
  });
})();
