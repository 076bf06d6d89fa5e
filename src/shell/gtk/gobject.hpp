#pragma once
// Ownership of the GLib, GObject, WebKit, Soup and cairo values of the GTK backend: every one is
// held by the one generic handle (platform/handle.hpp).
#include <cairo.h>
#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include "platform/glib_handle.hpp"

namespace ovix::shell::gtk {

using platform::adopt;
using platform::GBytesPtr;
using platform::GCharPtr;
using platform::GErrorPtr;
using platform::GObjectListPtr;
using platform::GObjectPtr;
using platform::retain;

using UserScriptPtr = platform::Handle<WebKitUserScript, webkit_user_script_unref>;
using SoupHeadersPtr = platform::Handle<SoupMessageHeaders, soup_message_headers_unref>;
// Copies share the reply, each holding a reference: an answer may be copied before it is given.
using ScriptReplyPtr =
    platform::Handle<WebKitScriptMessageReply, webkit_script_message_reply_unref, webkit_script_message_reply_ref>;
using CairoSurfacePtr = platform::Handle<cairo_surface_t, cairo_surface_destroy>;

}  // namespace ovix::shell::gtk
