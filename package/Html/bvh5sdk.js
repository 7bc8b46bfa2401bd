// The page side of the H5 script interface, put into web pages after the bridge's own script.
// bvh5sdk.call(method, params, answer, debug) posts {api: {method, debug}, params} to the
// application's "webviewBridge" handler; the answer (a JSON text) reaches `answer` as an object.
// bvh5sdk.on(eventName, fn) hears the application's events ("UserLoginState").
(function () {
    if (window.top !== window || !window.BVBridge || window.bvh5sdk)
        return;
    var listeners = {};
    function parse(text) {
        if (typeof text !== 'string')
            return text;
        try { return JSON.parse(text); } catch (e) { return text; }
    }
    window.BVBridge.setDefaultHandler(function (text) {
        var event = parse(text);
        if (!event || typeof event.eventName !== 'string')
            return;
        (listeners[event.eventName] || []).forEach(function (fn) {
            try { fn(event.data); } catch (e) {}
        });
    });
    var sdk = {
        version: '1.0',
        call: function (method, params, answer, debug) {
            // Calls from a frame (its own functions and objects) are not this page's.
            if ((typeof answer === 'function' && !(answer instanceof Function))
                || (params !== null && typeof params === 'object' && !(params instanceof Object)))
                return;
            var message = { api: { method: String(method), debug: !!debug } };
            if (params !== undefined && params !== null)
                message.params = params;
            window.BVBridge.callHandler('webviewBridge', message, typeof answer === 'function'
                ? function (text) { answer(parse(text)); } : undefined);
        },
        on: function (eventName, fn) {
            if (typeof fn !== 'function' || !(fn instanceof Function))
                return;
            (listeners[eventName] = listeners[eventName] || []).push(fn);
        }
    };
    try {
        Object.defineProperty(window, 'bvh5sdk', { value: Object.freeze(sdk), writable: false, configurable: false });
    } catch (e) {
        window.bvh5sdk = sdk;
    }
    try { document.dispatchEvent(new Event('bvh5sdkready')); } catch (e) {}
})();
