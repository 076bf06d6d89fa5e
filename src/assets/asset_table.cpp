#include "assets/asset_table.hpp"

#include <brotli/decode.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include "platform/random.hpp"
#include "text.hpp"

namespace ovix {

namespace {

constexpr std::size_t kBufferSize = 4096;

// Placeholders a page may carry where a fresh nonce belongs.
constexpr std::string_view kScriptNoncePlaceholder = "__OVIX_SCRIPT_NONCE__";
constexpr std::string_view kStyleNoncePlaceholder = "__OVIX_STYLE_NONCE__";

bool ends_with(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

std::optional<std::string> decompress(std::string_view stored) {
  BrotliDecoderState* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
  if (state == nullptr) return std::nullopt;
  std::string out;
  std::array<uint8_t, kBufferSize> buffer{};
  std::size_t offset = 0;
  std::size_t available_in = 0;
  const uint8_t* next_in = nullptr;
  BrotliDecoderResult result = BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT;
  while (true) {
    if (result == BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT) {
      if (offset >= stored.size()) break;  // truncated stream
      available_in = std::min(kBufferSize, stored.size() - offset);
      next_in = reinterpret_cast<const uint8_t*>(stored.data()) + offset;
      offset += available_in;
    }
    std::size_t available_out = buffer.size();
    uint8_t* next_out = buffer.data();
    result = BrotliDecoderDecompressStream(state, &available_in, &next_in, &available_out, &next_out, nullptr);
    out.append(reinterpret_cast<const char*>(buffer.data()), buffer.size() - available_out);
    if (result == BROTLI_DECODER_RESULT_SUCCESS || result == BROTLI_DECODER_RESULT_ERROR) break;
  }
  const bool complete = result == BROTLI_DECODER_RESULT_SUCCESS && available_in == 0 && offset == stored.size();
  BrotliDecoderDestroyInstance(state);
  if (!complete) return std::nullopt;
  return out;
}

template <class T>
auto find_by_key(const std::vector<T>& sorted, std::string_view key, std::string_view T::* member) {
  auto it = std::lower_bound(sorted.begin(), sorted.end(), key,
                             [member](const T& entry, std::string_view k) { return entry.*member < k; });
  return (it != sorted.end() && (*it).*member == key) ? it : sorted.end();
}

// "%xx" escapes become their bytes; a "%" that starts no valid escape stays as it is.
std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      const int high = hex_digit_value(text[i + 1]);
      const int low = hex_digit_value(text[i + 2]);
      if (high >= 0 && low >= 0) {
        out += static_cast<char>(high * 16 + low);
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

struct Directive {
  std::string name;
  std::vector<std::string> sources;
};

std::vector<Directive> parse_policy(std::string_view policy) {
  std::vector<Directive> directives;
  std::size_t start = 0;
  while (start <= policy.size()) {
    std::size_t end = policy.find(';', start);
    if (end == std::string_view::npos) end = policy.size();
    std::string_view part = policy.substr(start, end - start);
    Directive directive;
    std::size_t pos = 0;
    while (pos < part.size()) {
      while (pos < part.size() && (part[pos] == ' ' || part[pos] == '\t')) ++pos;
      std::size_t word_end = pos;
      while (word_end < part.size() && part[word_end] != ' ' && part[word_end] != '\t') ++word_end;
      if (word_end > pos) {
        std::string word(part.substr(pos, word_end - pos));
        if (directive.name.empty()) {
          directive.name = std::move(word);
        } else {
          directive.sources.push_back(std::move(word));
        }
      }
      pos = word_end;
    }
    if (!directive.name.empty()) directives.push_back(std::move(directive));
    start = end + 1;
  }
  return directives;
}

std::string write_policy(const std::vector<Directive>& directives) {
  std::string out;
  for (const auto& directive : directives) {
    if (!out.empty()) out += "; ";
    out += directive.name;
    for (const auto& source : directive.sources) {
      out += ' ';
      out += source;
    }
  }
  return out;
}

void extend_directive(std::vector<Directive>& directives, std::string_view name,
                      const std::vector<std::string>& additions) {
  if (additions.empty()) return;
  auto it = std::find_if(directives.begin(), directives.end(), [&](const Directive& d) { return d.name == name; });
  if (it == directives.end()) {
    directives.push_back({std::string(name), {}});
    it = directives.end() - 1;
  }
  if (std::find(it->sources.begin(), it->sources.end(), "'self'") == it->sources.end()) {
    it->sources.emplace_back("'self'");
  }
  it->sources.insert(it->sources.end(), additions.begin(), additions.end());
}

std::string fresh_nonce() {
  std::uint64_t value = 0;
  platform::fill_random(std::as_writable_bytes(std::span(&value, 1)));
  return std::to_string(value);
}

// Replaces every placeholder with its own fresh nonce; answers the policy sources of the nonces.
std::vector<std::string> replace_nonces(std::string& body, std::string_view placeholder) {
  std::vector<std::string> sources;
  std::size_t pos = 0;
  while ((pos = body.find(placeholder, pos)) != std::string::npos) {
    std::string nonce = fresh_nonce();
    body.replace(pos, placeholder.size(), nonce);
    pos += nonce.size();
    sources.push_back("'nonce-" + nonce + "'");
  }
  return sources;
}

struct MimeType {
  std::string_view extension;
  std::string_view type;
};

constexpr std::array<MimeType, 20> kPageAssetTypes{{
    {".html", "text/html"},       {".htm", "text/html"},
    {".js", "text/javascript"},   {".mjs", "text/javascript"},
    {".css", "text/css"},         {".json", "application/json"},
    {".map", "application/json"}, {".webmanifest", "application/manifest+json"},
    {".svg", "image/svg+xml"},    {".png", "image/png"},
    {".jpg", "image/jpeg"},       {".jpeg", "image/jpeg"},
    {".gif", "image/gif"},        {".webp", "image/webp"},
    {".ico", "image/x-icon"},     {".woff2", "font/woff2"},
    {".woff", "font/woff"},       {".ttf", "font/ttf"},
    {".txt", "text/plain"},       {".wasm", "application/wasm"},
}};

}  // namespace

EmbeddedAssetTable::EmbeddedAssetTable(std::vector<AssetEntry> assets, std::vector<ScriptHash> global_hashes,
                                       std::vector<PageHashes> page_hashes)
    : assets_(std::move(assets)), global_hashes_(std::move(global_hashes)), page_hashes_(std::move(page_hashes)) {
  std::stable_sort(assets_.begin(), assets_.end(),
                   [](const AssetEntry& a, const AssetEntry& b) { return a.path < b.path; });
  std::stable_sort(page_hashes_.begin(), page_hashes_.end(),
                   [](const PageHashes& a, const PageHashes& b) { return a.page < b.page; });
}

std::optional<std::string> EmbeddedAssetTable::get(std::string_view key) const {
  const auto it = find_by_key(assets_, key, &AssetEntry::path);
  if (it == assets_.end()) return std::nullopt;
  return decompress(it->stored);
}

std::vector<ScriptHash> EmbeddedAssetTable::policy_sources(std::string_view page_key) const {
  std::vector<ScriptHash> sources = global_hashes_;
  const auto it = find_by_key(page_hashes_, page_key, &PageHashes::page);
  if (it != page_hashes_.end()) sources.insert(sources.end(), it->hashes.begin(), it->hashes.end());
  return sources;
}

std::string_view page_asset_content_type(std::string_view path) {
  for (const auto& mime : kPageAssetTypes) {
    if (ends_with(path, mime.extension)) return mime.type;
  }
  return "application/octet-stream";
}

std::string build_page_policy(std::string_view configured_policy, const std::vector<ScriptHash>& sources,
                              std::string& body) {
  std::vector<std::string> script_sources = replace_nonces(body, kScriptNoncePlaceholder);
  std::vector<std::string> style_sources = replace_nonces(body, kStyleNoncePlaceholder);
  for (const auto& source : sources) {
    (source.kind == ScriptHash::Kind::script ? script_sources : style_sources).push_back(source.source);
  }
  std::vector<Directive> directives = parse_policy(configured_policy);
  extend_directive(directives, "script-src", script_sources);
  extend_directive(directives, "style-src", style_sources);
  return write_policy(directives);
}

std::optional<ServedAsset> serve_asset(const EmbeddedAssetTable& table, std::string_view request_path,
                                       std::string_view configured_policy) {
  // A query or fragment is no part of the file's name.
  request_path = request_path.substr(0, request_path.find_first_of("?#"));
  if (ends_with(request_path, "/")) request_path.remove_suffix(1);
  std::string path = percent_decode(request_path);
  if (!path.empty() && path.front() == '/') path.erase(0, 1);
  if (path.empty()) path = "index.html";

  const std::array<std::string, 4> candidates{"/" + path, "/" + path + ".html", "/" + path + "/index.html",
                                              std::string("/index.html")};
  for (const auto& key : candidates) {
    std::optional<std::string> body = table.get(key);
    if (!body) continue;
    ServedAsset served{key, std::move(*body), std::string(page_asset_content_type(key)), std::nullopt};
    if (ends_with(key, ".html")) {
      served.content_security_policy = build_page_policy(configured_policy, table.policy_sources(key), served.body);
    }
    return served;
  }
  return std::nullopt;
}

}  // namespace ovix
