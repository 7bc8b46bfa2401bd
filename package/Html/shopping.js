// A packaged page script the templates may refer to; small on purpose.
window.Shopping = window.Shopping || { items: [] };
