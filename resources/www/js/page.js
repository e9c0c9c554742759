/* What every employment-service page does: its back button leaves the web
 * screen through the application, and a page can show a short message. */
(function () {
  'use strict';
  window.ShebaoPage = {
    back: function () {
      if (window.ShebaoBridge) ShebaoBridge.call('SecondShowViewNav', 'popView', []);
    },
    toast: function (text) {
      if (window.ShebaoBridge) ShebaoBridge.call('Toast', 'showToast', [text, 0, 2]);
    }
  };
  document.addEventListener('DOMContentLoaded', function () {
    var back = document.querySelector('.bar .back');
    if (back) back.addEventListener('click', window.ShebaoPage.back);
  });
})();
