// A packaged page script the templates may refer to; small on purpose.
window.bvh5sdk = window.bvh5sdk || { call: function (name, data, answer) { if (window.BVBridge) window.BVBridge.callHandler(name, data, answer); } };
