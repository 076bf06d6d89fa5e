#include "page_scripts.hpp"

namespace ovix::shell {

std::string_view opener_page_script() {
  return R"js((() => {
  const schemes = ["http:", "https:", "mailto:", "tel:"];
  window.addEventListener("click", (event) => {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    const start = event.composedPath ? event.composedPath()[0] : event.target;
    const link = start instanceof Element ? start.closest("a[href], area[href]") : null;
    if (!link || !link.href) return;
    if (!(link.target === "_blank" || event.ctrlKey || event.shiftKey)) return;
    let url;
    try { url = new URL(link.href, window.location.href); } catch { return; }
    if (!schemes.includes(url.protocol)) return;
    event.preventDefault();
    window.webkit.messageHandlers.ovix.postMessage({cmd: "plugin:opener|open_url", args: {url: url.href}});
  });
})();
)js";
}

std::string_view dialog_page_script() {
  return R"js((() => {
  const text = (message) => (message === undefined ? "" : String(message));
  // The reply comes as the JSON text of its object.
  const ask = (args) => window.webkit.messageHandlers.ovix.postMessage({cmd: "plugin:dialog|message", args})
    .then((reply) => (typeof reply === "string" ? JSON.parse(reply) : reply));
  window.alert = (message) => { ask({message: text(message)}); };
  window.confirm = (message) =>
    ask({message: text(message), buttons: "YesNo"}).then((reply) => Boolean(reply && reply.ok && reply.value === "Yes"));
})();
)js";
}

std::string_view closing_page_script() {
  return R"js(const pending = [];
const waitUntil = (work) => { pending.push(Promise.resolve(work)); };
window.dispatchEvent(new CustomEvent("ovix-shell:closing", {detail: {waitUntil}}));
await Promise.allSettled(pending);
)js";
}

}  // namespace ovix::shell
