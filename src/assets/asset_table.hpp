#pragma once
// The page's files, compiled into the program as brotli streams, and how a request of the web
// view is answered from them.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ovix {

struct ScriptHash {
  enum class Kind { script, style };
  Kind kind = Kind::script;
  std::string source;  // "'sha256-...'"
};

struct AssetEntry {
  std::string_view path;    // "/index.html"
  std::string_view stored;  // brotli stream
};

struct PageHashes {
  std::string_view page;
  std::vector<ScriptHash> hashes;
};

class EmbeddedAssetTable {
 public:
  EmbeddedAssetTable(std::vector<AssetEntry> assets, std::vector<ScriptHash> global_hashes,
                     std::vector<PageHashes> page_hashes);

  // The uncompressed bytes of the file stored under the exact key, or nothing.
  std::optional<std::string> get(std::string_view key) const;
  // The global script hashes, then the page's own.
  std::vector<ScriptHash> policy_sources(std::string_view page_key) const;
  const std::vector<AssetEntry>& entries() const { return assets_; }

 private:
  std::vector<AssetEntry> assets_;
  std::vector<ScriptHash> global_hashes_;
  std::vector<PageHashes> page_hashes_;
};

// The table of the page compiled into this program.
EmbeddedAssetTable build_embedded_asset_table();

struct ServedAsset {
  std::string key;                                     // the key that was found, after the fallbacks
  std::string body;                                    // uncompressed
  std::string content_type;                            // by extension
  std::optional<std::string> content_security_policy;  // for HTML pages
};

// The Content-Type of one of the page's embedded files, by the extension of its key, from the
// page's own table ("text/javascript" for scripts, "text/html" without a charset). The preview
// server's table (services/preview_http.hpp) answers other types for its own files on purpose.
std::string_view page_asset_content_type(std::string_view key);

// The policy of one served HTML page: the configured policy with the page's sources added to
// script-src and style-src ('self' first, then nonces, then hashes). Each nonce placeholder in
// `body` is replaced by its own fresh random nonce.
std::string build_page_policy(std::string_view configured_policy, const std::vector<ScriptHash>& sources,
                              std::string& body);

// Answers one request path of the web view: lookup with its fallbacks, decompression, and for
// HTML pages the Content-Security-Policy built from `configured_policy` and the page's sources.
std::optional<ServedAsset> serve_asset(const EmbeddedAssetTable& table, std::string_view request_path,
                                       std::string_view configured_policy);

}  // namespace ovix
