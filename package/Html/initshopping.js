// A packaged page script the templates may refer to; small on purpose.
document.addEventListener("DOMContentLoaded", function () { if (window.Shopping) window.Shopping.ready = true; });
