#pragma once
// The settings of the application's web view, in one place: the window shell applies them, and
// bench/page's bare program applies the same ones, so that the benchmark's anchor draws and
// scripts the way the application does.
#include <webkit2/webkit2.h>

namespace ovix::shell::gtk {

// Whether a GPU can draw for the web view: a DRM render node (/dev/dri/renderD*) exists.
bool has_gpu_render_node();

// Applies the application's settings to a web view's settings; `console_to_stdout` writes the
// page's console messages to standard output (the test hook's runs).
void apply_view_settings(WebKitSettings* settings, bool console_to_stdout);

}  // namespace ovix::shell::gtk
