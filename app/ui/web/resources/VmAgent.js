// Velmora Print's agent in the service's login pages: it tells the page
// that it is shown inside the application and gives the window its
// sign-out call.
(function () {
  if (window.velmoraAgent) return;
  window.velmoraAgent = { host: "Velmora Print", version: 1 };
  if (typeof window.WebViewLogout !== "function") {
    window.WebViewLogout = function () {};
  }
})();
