#include "services/preview_http.hpp"

#include <fmt/format.h>

#include <array>
#include <vector>

#include "platform/paths.hpp"
#include "text.hpp"

namespace ovix::services {
namespace {

struct ContentType {
  std::string_view extension;
  std::string_view type;
};
constexpr std::array<ContentType, 12> kPreviewContentTypes = {{
    {"html", "text/html; charset=utf-8"},
    {"htm", "text/html; charset=utf-8"},
    {"js", "application/javascript"},
    {"css", "text/css"},
    {"json", "application/json"},
    {"png", "image/png"},
    {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"svg", "image/svg+xml"},
    {"woff", "font/woff"},
    {"woff2", "font/woff2"},
    {"ged", "text/plain; charset=utf-8"},
}};
constexpr std::string_view kDefaultContentType = "application/octet-stream";
constexpr std::string_view kTextType = "text/plain";

PreviewAnswer text_answer(int status, std::string body) {
  return PreviewAnswer{status, std::string(kTextType), std::move(body), {}, std::nullopt};
}

PreviewTarget answered(int status, std::string body) {
  return PreviewTarget{text_answer(status, std::move(body)), {}, {}};
}

// "%" and two hexadecimal digits (or "+" and one, as an unsigned number may be written)
// become that byte; any other "%" stays. "+" stays "+".
std::string percent_decode(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      const char a = text[i + 1], b = text[i + 2];
      int value = -1;
      if (a == '+' && hex_digit_value(b) >= 0) {
        value = hex_digit_value(b);
      } else if (hex_digit_value(a) >= 0 && hex_digit_value(b) >= 0) {
        value = hex_digit_value(a) * 16 + hex_digit_value(b);
      }
      if (value >= 0) {
        bytes += static_cast<char>(value);
        i += 2;
        continue;
      }
    }
    bytes += text[i];
  }
  return bytes;
}

bool is_plain_path_byte(unsigned char c) {
  return is_ascii_letter(static_cast<char>(c)) || is_ascii_digit(static_cast<char>(c)) ||
         std::string_view("-._~/!$&'()*+,;=:@").find(static_cast<char>(c)) != std::string_view::npos;
}

// A query as received may hold anything but white space; in a header only visible ASCII.
bool is_plain_query_byte(unsigned char c) { return c > 0x20 && c < 0x7F; }

// Every byte of `text` that is not plain escaped as "%XX", for the Location of a redirect.
std::string percent_encode(std::string_view text, bool (*plain)(unsigned char)) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (plain(c)) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    }
  }
  return out;
}

std::string_view reason_for(int status) {
  switch (status) {
    case 200: return "OK";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 421: return "Misdirected Request";
    default: return "Error";
  }
}

// The words of a line, split at Unicode white space (a CR inside the line included).
std::vector<std::string_view> split_words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t word_start = std::string_view::npos;
  for (std::size_t pos = 0; pos < line.size();) {
    std::size_t length = 1;
    const bool blank = is_unicode_whitespace(decode_utf8_at(line, pos, length));
    if (blank && word_start != std::string_view::npos) {
      words.push_back(line.substr(word_start, pos - word_start));
      word_start = std::string_view::npos;
    } else if (!blank && word_start == std::string_view::npos) {
      word_start = pos;
    }
    pos += length;
  }
  if (word_start != std::string_view::npos) words.push_back(line.substr(word_start));
  return words;
}

std::string_view trim_ascii(std::string_view text) {
  const std::size_t start = text.find_first_not_of(" \t");
  if (start == std::string_view::npos) return {};
  return text.substr(start, text.find_last_not_of(" \t") - start + 1);
}

// The request's Host must be this server's own loopback address and port, so that a page of
// another site cannot reach the preview through a name that it controls.
bool host_is_own(const std::vector<std::string_view>& lines, const PreviewSite& site) {
  std::optional<std::string> host;
  for (std::size_t i = 1; i < lines.size() && !lines[i].empty(); ++i) {
    const std::size_t colon = lines[i].find(':');
    if (colon == std::string_view::npos || ascii_lower(lines[i].substr(0, colon)) != "host") continue;
    if (host) return false;  // two Host fields
    host = ascii_lower(trim_ascii(lines[i].substr(colon + 1)));
  }
  return host && (*host == site.host_ip || *host == site.host_name);
}

// A browser says where a request comes from. A page of another site (a page served by another
// port of this machine counts as the same site, and may not read it either) must not read the
// family's files, whether it fetches them or includes them as a script, a style or an image. The
// user's own navigation ("none"), the site's own pages and files ("same-origin") and programs
// that are no browser (no such field) are served.
bool from_another_site(const std::vector<std::string_view>& lines) {
  for (std::size_t i = 1; i < lines.size() && !lines[i].empty(); ++i) {
    const std::size_t colon = lines[i].find(':');
    if (colon == std::string_view::npos || ascii_lower(lines[i].substr(0, colon)) != "sec-fetch-site") continue;
    const std::string site = ascii_lower(trim_ascii(lines[i].substr(colon + 1)));
    if (site == "cross-site" || site == "same-site") return true;
  }
  return false;
}

bool inside(const std::string& path, const std::string& root) {
  return path == root || (path.size() > root.size() && path.starts_with(root) && path[root.size()] == '/') ||
         root == "/";
}

}  // namespace

std::string_view preview_site_content_type(std::string_view path) {
  const std::string_view name = path.substr(path.rfind('/') + 1);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return kDefaultContentType;
  const std::string extension = ascii_lower(name.substr(dot + 1));
  for (const auto& entry : kPreviewContentTypes) {
    if (entry.extension == extension) return entry.type;
  }
  return kDefaultContentType;
}

namespace {

PreviewTarget resolve_target(const std::vector<std::string_view>& lines, const std::vector<std::string_view>& words,
                             const PreviewSite& site) {
  if (!host_is_own(lines, site)) return answered(421, "misdirected request");
  if (from_another_site(lines)) return answered(403, "forbidden");

  // The request target is the second word of the request line; every method is answered alike.
  std::string_view target = "/";
  if (words.size() >= 2) target = words[1];
  const std::size_t query_start = target.find('?');
  const std::string_view query =
      query_start == std::string_view::npos ? std::string_view() : target.substr(query_start);
  target = target.substr(0, query_start);

  std::string relative = utf8_lossy(percent_decode(target));
  if (relative.find('\0') != std::string::npos) return answered(400, "bad path");
  const std::size_t first = relative.find_first_not_of('/');
  relative.erase(0, first == std::string::npos ? relative.size() : first);
  // A folder named without its trailing slash is sent to the slash form; when the index name
  // was added, the target already had that form.
  const bool may_redirect = !relative.empty() && !relative.ends_with('/');
  const std::string asked = relative;
  if (!may_redirect) relative += "index.html";
  if (relative.find("..") != std::string::npos) return answered(400, "bad path");

  auto canonical = platform::canonical_path(site.root + "/" + relative);
  if (!canonical) return answered(404, "not found");
  // The one rule that keeps every file outside the folder unreachable, whatever the target
  // held: escaped separators, absolute paths, links that lead out.
  if (!inside(*canonical, site.root)) return answered(403, "forbidden");

  PreviewTarget resolved{std::nullopt, std::move(*canonical), std::nullopt};
  if (may_redirect) {
    resolved.folder_redirect =
        "/" + percent_encode(asked, is_plain_path_byte) + "/" + percent_encode(query, is_plain_query_byte);
  }
  return resolved;
}

}  // namespace

PreviewTarget resolve_preview_request(std::string_view head, const PreviewSite& site) {
  const std::string text = utf8_lossy(head);
  const auto lines = split_lines(text);
  const auto words = split_words(lines.empty() ? std::string_view() : lines[0]);
  PreviewTarget target = resolve_target(lines, words, site);
  target.head_only = !words.empty() && words[0] == "HEAD";
  if (target.answer) target.answer->head_only = target.head_only;
  return target;
}

PreviewAnswer answer_preview_file(const PreviewTarget& target, PreviewFileKind kind) {
  if (target.answer) return *target.answer;
  if (kind == PreviewFileKind::directory && target.folder_redirect) {
    PreviewAnswer moved = text_answer(302, "moved");
    moved.location = *target.folder_redirect;
    moved.head_only = target.head_only;
    return moved;
  }
  if (kind == PreviewFileKind::regular) {
    return PreviewAnswer{
        200, std::string(preview_site_content_type(target.file)), {}, {}, target.file, target.head_only};
  }
  // A folder whose slash form was asked for (its index is a folder too), a named pipe, a
  // device: no answer, never a redirect to itself.
  return PreviewAnswer{};
}

std::string preview_response_head(const PreviewAnswer& answer, std::size_t length) {
  const std::string location =
      answer.location.empty() ? std::string() : fmt::format("Location: {}\r\n", answer.location);
  return fmt::format(
      "HTTP/1.1 {} {}\r\nContent-Type: {}\r\nContent-Length: {}\r\nConnection: close\r\nCache-Control: "
      "no-store\r\nX-Content-Type-Options: nosniff\r\nCross-Origin-Resource-Policy: same-origin\r\n{}\r\n",
      answer.status, reason_for(answer.status), answer.content_type, length, location);
}

}  // namespace ovix::services
