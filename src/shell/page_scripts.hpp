#pragma once
// Scripts the shell adds to every document of the page, before its own scripts run, and the one
// it runs when the window is closed.
#include <string_view>

namespace ovix::shell {

// Links with target "_blank", or clicked with ctrl or shift, whose address is http, https,
// mailto or tel, go to the system's handler through "plugin:opener|open_url".
std::string_view opener_page_script();

// window.alert shows a native message box; window.confirm asks a native yes/no question and
// answers a promise of true (Yes) or false.
std::string_view dialog_page_script();

// The body of an async function, run in the page when the user closes the window: the window
// event "ovix-shell:closing" offers `detail.waitUntil(promise)`, and the function ends once every
// promise handed to it has settled. Then the window goes.
std::string_view closing_page_script();

}  // namespace ovix::shell
