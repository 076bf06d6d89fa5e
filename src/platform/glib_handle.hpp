#pragma once
// Handles of GLib's and GObject's own values (see platform/handle.hpp).
#include <glib-object.h>

#include "platform/handle.hpp"

namespace ovix::platform {

// A GObject of any type; copies share the object, each holding a reference.
template <class T>
using GObjectPtr = Handle<T, g_object_unref, g_object_ref>;

// Takes over a reference the caller already owns.
template <class T>
GObjectPtr<T> adopt(T* object) {
  return GObjectPtr<T>(object);
}
// Adds a reference of its own.
template <class T>
GObjectPtr<T> retain(T* object) {
  return GObjectPtr<T>::retain(object);
}

using GCharPtr = Handle<gchar, g_free>;
using GErrorPtr = Handle<GError, g_error_free>;
using GBytesPtr = Handle<GBytes, g_bytes_unref>;
using GVariantPtr = Handle<GVariant, g_variant_unref>;
using GStrvPtr = Handle<gchar*, g_strfreev>;

inline void free_object_list(GSList* list) { g_slist_free_full(list, g_object_unref); }
// A list of GObjects that holds a reference to each (as GTK's file choosers answer).
using GObjectListPtr = Handle<GSList, free_object_list>;

}  // namespace ovix::platform
