#pragma once
// The local preview server's readiness probe: a small HTTP/1.1 client, one request per
// connection, used before a preview address is handed to the page.
#include <cstdint>
#include <optional>
#include <string>

#include "result.hpp"

namespace ovix::services {

// Waits (about two seconds at most) until the server behind a preview address answers the
// address, then warms up the family-tree viewer's files when the build has the viewer.
Result<void> wait_preview_ready(const std::string& url);

// The status code of one GET of `path` from `host` ("127.0.0.1:port"), or nullopt when any
// step fails.
std::optional<std::uint16_t> probe_http_status(const std::string& host, const std::string& path);

}  // namespace ovix::services
