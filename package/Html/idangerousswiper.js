// A packaged page script the templates may refer to; small on purpose.
window.Swiper = window.Swiper || function () { this.slides = []; };
