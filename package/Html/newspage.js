// The article page's side of the application: taps on media become "testapp:" addresses (the
// application reads the action and the media key from their ":"-separated fields), the page's
// actions call the application's bridge handlers, and setImage puts fetched pictures in place.
(function () {
    function go(address) {
        window.location.href = address;
    }
    window.clickImage = function (src, key) { go('testapp:Image:' + src + ':' + key); };
    window.clickAlbum = function (src, key) { go('testapp:Album:' + src + ':' + key); };
    window.clickVideo = function (src, key) { go('testapp:Video:' + src + ':' + key); };
    window.clickVote = function (key) { go('testapp:Vote-vote:vote:' + key); };
    window.clickVoteView = function (key) { go('testapp:Vote-view:vote:' + key); };
    // The play mark sits inside its video's link: the tap goes on to the link.
    window.clickXImg = function (element) { return element; };

    function callApp(name, data) {
        if (window.BVBridge)
            window.BVBridge.callHandler(name, data === undefined ? null : data);
    }
    window.goToCommentList = function () { callApp('goToCommentList'); };
    window.goToContent = function (data) { callApp('goToContent', data); };
    window.goToRichText = function (key) { callApp('goToRichText', key); };
    window.goToLink = function (address) { callApp('goToLink', address); };

    // The picture fetched for `address` is at `path`: every placeholder named by that address
    // shows it once it has loaded (a picture that fails keeps its placeholder).
    window.setImage = function (path, address) {
        var targets = [];
        var images = document.getElementsByTagName('img');
        for (var i = 0; i < images.length; ++i) {
            if (images[i].getAttribute('name') === address)
                targets.push(images[i]);
        }
        if (!targets.length)
            return 0;
        var probe = new Image();
        probe.onload = function () {
            targets.forEach(function (image) {
                image.src = path;
                image.setAttribute('data-loaded', '1');
            });
        };
        probe.src = path;
        return targets.length;
    };
})();
