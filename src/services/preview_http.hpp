#pragma once
// What the local preview server answers to one request, decided without the connection: the
// request head and the served folder in, the answer out. The server (preview_server.cpp) reads
// the head, opens the file named here, and writes the answer.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace ovix::services {

// One served folder, as every connection of its server sees it.
struct PreviewSite {
  std::string root;       // canonical path
  std::string host_ip;    // "127.0.0.1:{port}"
  std::string host_name;  // "localhost:{port}"
};

// One answer: a plain-text status with its body, a redirect, a file's bytes, or none at all.
struct PreviewAnswer {
  int status = 0;                   // 0: no answer; the connection closes without one
  std::string content_type;         // of the body or of the file
  std::string body;                 // for a text answer (errors, "moved")
  std::string location;             // for 302
  std::optional<std::string> file;  // for 200: the file whose bytes follow the head
  bool head_only = false;           // a HEAD request: the head alone, the body's length in it
};

// Where a request leads: either an answer that needs no file, or a file to open first.
struct PreviewTarget {
  std::optional<PreviewAnswer> answer;  // set: the answer, whatever the folder holds
  std::string file;                     // else: the canonical path under the root to open
  // A folder at that path is answered with a redirect to this address (the slash form of the
  // target, query kept); unset when the target already had that form.
  std::optional<std::string> folder_redirect;
  bool head_only = false;  // a HEAD request
};

// Reads the request head (bytes as received, up to the blank line or the size limit): the Host
// must be the server's own, a request that a browser makes for a page of another site is
// forbidden, the target is decoded, checked and resolved under the root. Every
// method is answered alike, HEAD without the body. Resolves paths in the file system; opens
// nothing.
PreviewTarget resolve_preview_request(std::string_view head, const PreviewSite& site);

// What the opened target file turns into.
enum class PreviewFileKind { regular, directory, other };
PreviewAnswer answer_preview_file(const PreviewTarget& target, PreviewFileKind kind);

// The answer's head; `length` is the body's size, or the file's for a file answer. Every head
// tells browsers that only the site's own pages may use the answer.
std::string preview_response_head(const PreviewAnswer& answer, std::size_t length);

// The Content-Type of a file of the previewed site by its extension (any case), from the
// preview's own table: "text/html; charset=utf-8" for pages, "application/javascript" for
// scripts, "application/octet-stream" for anything not in it. The embedded page's table
// (assets/asset_table.hpp) is another one, for other files.
std::string_view preview_site_content_type(std::string_view path);

}  // namespace ovix::services
