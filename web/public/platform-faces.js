// The desktop's own type faces on Linux (see index.css), set before the first drawing: the page's
// first drawing is in index.html, drawn before the page's module script runs. A plain script in
// the head, with the test of isLinuxPlatform (src/lib/device.ts; a unit test holds the two alike).
(function () {
  var agent = typeof navigator.userAgent === "string" ? navigator.userAgent : "";
  var platform = typeof navigator.platform === "string" ? navigator.platform : "";
  var has = function (text, word) {
    return text.toLowerCase().indexOf(word.toLowerCase()) >= 0;
  };
  var appleMobile = /iPhone|iPad|iPod/;
  var mac = !appleMobile.test(agent) && !appleMobile.test(platform) && (/Macintosh|Mac OS X|MacIntel/.test(agent) || platform.indexOf("Mac") === 0);
  var windows = has(agent, "Windows") || has(platform, "Win32") || has(platform, "Win64") || has(platform, "Windows");
  var linux = !mac && !windows && !has(agent, "Android") && (has(agent, "Linux") || has(platform, "Linux"));
  if (linux) document.documentElement.dataset.platform = "linux";
})();
