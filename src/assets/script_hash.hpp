#pragma once
// Content-security-policy sources of the page's scripts and styles.
#include <string>
#include <string_view>
#include <vector>

#include "assets/asset_table.hpp"

namespace ovix {

// "'sha256-<Base64 of the SHA-256 digest>'" of the bytes: 53 characters.
std::string sha256_source(std::string_view bytes);

// The hashes of an HTML page's inline scripts (script elements without a src attribute) and
// style elements, in document order.
std::vector<ScriptHash> inline_sources(std::string_view html);

}  // namespace ovix
