#include "assets/script_hash.hpp"

#include <glib.h>

#include <algorithm>
#include <array>
#include <optional>

#include "text.hpp"

namespace ovix {

std::string sha256_source(std::string_view bytes) {
  GChecksum* checksum = g_checksum_new(G_CHECKSUM_SHA256);
  g_checksum_update(checksum, reinterpret_cast<const guchar*>(bytes.data()), static_cast<gssize>(bytes.size()));
  std::array<guint8, 32> digest{};
  gsize length = digest.size();
  g_checksum_get_digest(checksum, digest.data(), &length);
  g_checksum_free(checksum);
  gchar* base64 = g_base64_encode(digest.data(), length);
  std::string source = "'sha256-";
  source += base64;
  source += "'";
  g_free(base64);
  return source;
}

namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

std::size_t find_ci(std::string_view text, std::string_view needle, std::size_t from) {
  for (std::size_t i = from; i + needle.size() <= text.size(); ++i) {
    std::size_t k = 0;
    while (k < needle.size() && ascii_lower(text[i + k]) == needle[k]) ++k;
    if (k == needle.size()) return i;
  }
  return std::string_view::npos;
}

struct OpenTag {
  std::size_t end;  // just past '>'
  bool has_src;
};

// Reads the attributes of a start tag whose name ends at `pos`.
std::optional<OpenTag> read_open_tag(std::string_view html, std::size_t pos) {
  bool has_src = false;
  while (pos < html.size()) {
    while (pos < html.size() && (is_space(html[pos]) || html[pos] == '/')) ++pos;
    if (pos >= html.size()) return std::nullopt;
    if (html[pos] == '>') return OpenTag{pos + 1, has_src};
    std::string name;
    while (pos < html.size() && !is_space(html[pos]) && html[pos] != '=' && html[pos] != '>' && html[pos] != '/') {
      name += ascii_lower(html[pos++]);
    }
    if (name == "src") has_src = true;
    while (pos < html.size() && is_space(html[pos])) ++pos;
    if (pos < html.size() && html[pos] == '=') {
      ++pos;
      while (pos < html.size() && is_space(html[pos])) ++pos;
      if (pos < html.size() && (html[pos] == '"' || html[pos] == '\'')) {
        const char quote = html[pos++];
        const std::size_t close = html.find(quote, pos);
        if (close == std::string_view::npos) return std::nullopt;
        pos = close + 1;
      } else {
        while (pos < html.size() && !is_space(html[pos]) && html[pos] != '>') ++pos;
      }
    }
  }
  return std::nullopt;
}

}  // namespace

std::vector<ScriptHash> inline_sources(std::string_view html) {
  struct Element {
    std::string_view open;
    std::string_view close;
    ScriptHash::Kind kind;
  };
  static constexpr std::array<Element, 2> kElements{{
      {"<script", "</script", ScriptHash::Kind::script},
      {"<style", "</style", ScriptHash::Kind::style},
  }};
  struct Found {
    std::size_t at;
    ScriptHash hash;
  };
  std::vector<Found> found;
  for (const auto& element : kElements) {
    std::size_t pos = 0;
    while ((pos = find_ci(html, element.open, pos)) != std::string_view::npos) {
      const std::size_t after_name = pos + element.open.size();
      // "<scripts" or "<styled" are other elements.
      if (after_name < html.size() && !is_space(html[after_name]) && html[after_name] != '>' &&
          html[after_name] != '/') {
        pos = after_name;
        continue;
      }
      const auto tag = read_open_tag(html, after_name);
      if (!tag) break;
      const std::size_t close = find_ci(html, element.close, tag->end);
      if (close == std::string_view::npos) break;
      if (!(element.kind == ScriptHash::Kind::script && tag->has_src)) {
        found.push_back({pos, {element.kind, sha256_source(html.substr(tag->end, close - tag->end))}});
      }
      pos = close + element.close.size();
    }
  }
  std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.at < b.at; });
  std::vector<ScriptHash> hashes;
  for (auto& f : found) hashes.push_back(std::move(f.hash));
  return hashes;
}

}  // namespace ovix
