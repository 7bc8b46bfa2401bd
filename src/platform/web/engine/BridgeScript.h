#pragma once

// The page side of the script bridge, put into each main-frame document after qwebchannel.js
// (both inside one function, so QWebChannel is no global). It offers BVBridge.callHandler(name,
// data, answer) and BVBridge.setDefaultHandler(fn) (which hears the application's events) and
// takes the channel's sending end away from the page: page scripts reach the application only
// through BVBridge (the application still checks every message: a page can rewrite what the
// channel script sends, through the built-ins it uses). Every document names itself with a random id; the application answers with
// that id and a document drops what is not addressed to it.
inline constexpr char kBridgeBootstrap[] = R"JS(
(function () {
    if (window.top !== window || window.BVBridge || typeof QWebChannel === 'undefined'
        || typeof qt === 'undefined' || !qt.webChannelTransport)
        return;
    // The engine hands each incoming message to qt.webChannelTransport.onmessage, looked up
    // anew every time, so the page keeps a stand-in that forwards them and cannot send.
    var channelTransport = qt.webChannelTransport;
    var standIn = Object.freeze({ webChannelTransport: Object.freeze({ onmessage: function (message) {
        if (typeof channelTransport.onmessage === 'function')
            channelTransport.onmessage(message);
    } }) });
    try {
        Object.defineProperty(window, 'qt', { value: standIn, writable: false, configurable: false });
    } catch (e) {
        try { window.qt = standIn; } catch (e2) {}
    }
    var doc = Math.random().toString(36).slice(2) + Date.now().toString(36);
    var callbacks = {}, nextId = 1, defaultHandler = null, transport = null, queue = [];
    function post(message) {
        if (transport)
            transport.receive(message);
        else
            queue.push(message);
    }
    window.BVBridge = Object.freeze({
        callHandler: function (name, data, answer) {
            // A frame reaching through window.parent brings functions and objects of its own
            // realm: such calls are the frame's, and frames get no answer.
            if ((typeof answer === 'function' && !(answer instanceof Function))
                || (data !== null && typeof data === 'object' && !(data instanceof Object)))
                return;
            var id = 0;
            if (typeof answer === 'function') {
                id = nextId++;
                callbacks[id] = answer;
            }
            post({ kind: 'call', doc: doc, name: String(name), data: data === undefined ? null : data, callback: id });
        },
        setDefaultHandler: function (fn) { defaultHandler = typeof fn === 'function' ? fn : null; }
    });
    new QWebChannel(channelTransport, function (channel) {
        transport = channel.objects.bvBridge;
        transport.deliver.connect(function (message) {
            if (!message || message.doc !== doc)
                return;
            if (message.callback) {
                var answer = callbacks[message.callback];
                delete callbacks[message.callback];
                if (answer)
                    answer(message.data);
            } else if (defaultHandler) {
                defaultHandler(message.data);
            }
        });
        transport.receive({ kind: 'hello', doc: doc });
        var waiting = queue;
        queue = [];
        waiting.forEach(post);
    });
})();
)JS";

// Subframes get no transport: their documents cannot reach the application's bridge.
inline constexpr char kSubframeGuard[] = R"JS(
(function () {
    if (window.top === window || typeof qt === 'undefined')
        return;
    try { delete window.qt; } catch (e) {}
    try { window.qt = undefined; } catch (e) {}
})();
)JS";
