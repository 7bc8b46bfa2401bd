// A packaged page script the templates may refer to; small on purpose.
window.Travel = window.Travel || {};
