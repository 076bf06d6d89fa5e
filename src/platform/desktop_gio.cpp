#include <fcntl.h>
#include <gio/gio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fmt/format.h>

#include "platform/desktop.hpp"
#include "platform/glib_handle.hpp"
#include "platform/opener.hpp"

namespace ovix::platform {
namespace {

// The facility that opens addresses, as named in error texts ("gio failed: {}").
constexpr const char* kAddressOpenerName = "gio";

// How long a file manager may take to answer (it may first have to be started by the bus).
constexpr int kShowItemsTimeoutMs = 8000;

std::string take_error(GError*& error) {
  std::string message = error != nullptr ? error->message : "unknown error";
  g_clear_error(&error);
  return message;
}

Result<void> record_address(const char* log_path, const std::string& uri) {
  const int fd = ::open(log_path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return fail(fmt::format("{} failed: {}", kAddressOpenerName, std::strerror(errno)));
  const std::string line = uri + "\n";
  const bool written = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
  ::close(fd);
  if (!written) return fail(fmt::format("{} failed: short write to {}", kAddressOpenerName, log_path));
  return {};
}

Result<void> show_items(const std::string& uri) {
  GError* error = nullptr;
  GObjectPtr<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error));
  if (!bus) return fail(take_error(error));
  GVariantBuilder items;
  g_variant_builder_init(&items, G_VARIANT_TYPE("as"));
  g_variant_builder_add(&items, "s", uri.c_str());
  const GVariantPtr reply(g_dbus_connection_call_sync(bus.get(), "org.freedesktop.FileManager1",
                                                      "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1",
                                                      "ShowItems", g_variant_new("(ass)", &items, ""), nullptr,
                                                      G_DBUS_CALL_FLAGS_NONE, kShowItemsTimeoutMs, nullptr, &error));
  if (!reply) return fail(take_error(error));
  return {};
}

}  // namespace

Result<void> open_address(const std::string& uri) {
  if (const char* log_path = std::getenv(kOpenerLogVariable); log_path != nullptr && log_path[0] != '\0') {
    return record_address(log_path, uri);
  }
  auto opened = open_uri(uri);
  if (!opened) return fail(fmt::format("{} failed: {}", kAddressOpenerName, opened.error()));
  return {};
}

Result<void> reveal_in_file_manager(const std::string& path) {
  GObjectPtr<GFile> item(g_file_new_for_path(path.c_str()));
  GCharPtr item_path(g_file_get_path(item.get()));
  struct stat info{};
  if (!item_path || ::lstat(item_path.get(), &info) != 0) return fail(fmt::format("path not found: {}", path));
  GCharPtr item_uri(g_file_get_uri(item.get()));
  if (show_items(item_uri.get())) return {};
  // No file manager on the bus: open the folder that holds the item (the root holds itself),
  // and only a folder: the default handler runs whatever else it is given.
  GObjectPtr<GFile> parent(g_file_get_parent(item.get()));
  GFile* folder = parent ? parent.get() : item.get();
  GCharPtr folder_path(g_file_get_path(folder));
  if (!folder_path || ::stat(folder_path.get(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    return fail(fmt::format("not a folder: {}", folder_path ? folder_path.get() : path));
  }
  GCharPtr folder_uri(g_file_get_uri(folder));
  return open_address(folder_uri.get());
}

}  // namespace ovix::platform
