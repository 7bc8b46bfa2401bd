// A packaged page script the templates may refer to; small on purpose.
window.$ = window.$ || function (selector) { return document.querySelectorAll(selector); };
