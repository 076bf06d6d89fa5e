// The embedded page: lookup, request-path fallbacks, content types, the served policy, and the
// table that the build compiled into this program.
#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <set>

#include "assets/asset_table.hpp"
#include "assets/script_hash.hpp"

using namespace ovix;

namespace {

constexpr std::string_view kPolicy =
    "default-src 'self'; connect-src 'self' ipc: http://ipc.localhost https://ovix.app; "
    "img-src 'self' asset: data: https:; style-src 'self' 'unsafe-inline'";

std::string brotli(std::string_view bytes) {
  std::string out(BrotliEncoderMaxCompressedSize(bytes.size()), '\0');
  std::size_t size = out.size();
  EXPECT_TRUE(BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, bytes.size(),
                                    reinterpret_cast<const uint8_t*>(bytes.data()), &size,
                                    reinterpret_cast<uint8_t*>(out.data())));
  out.resize(size);
  return out;
}

// A small table of its own; keeps the stored streams alive for the views the table holds.
struct Fixture {
  std::map<std::string, std::string> files;
  std::vector<std::string> stored;  // reserved up front: the table keeps views into it

  EmbeddedAssetTable table(std::vector<ScriptHash> global = {}, std::vector<PageHashes> pages = {}) {
    stored.clear();
    stored.reserve(files.size());
    std::vector<AssetEntry> entries;
    for (const auto& [key, bytes] : files) {
      stored.push_back(brotli(bytes));
      entries.push_back({key, stored.back()});
    }
    return EmbeddedAssetTable(std::move(entries), std::move(global), std::move(pages));
  }
};

Fixture site() {
  Fixture f;
  f.files = {
      {"/index.html", "<!doctype html><title>entry</title>"},
      {"/about.html", "about page"},
      {"/docs/index.html", "docs index"},
      {"/assets/app.js", "export const x = 1;"},
      {"/assets/a b.css", "body{}"},
      {"/Readme.txt", "read me"},
  };
  return f;
}

std::string directive(const std::string& policy, const std::string& name) {
  std::size_t start = 0;
  while (start < policy.size()) {
    std::size_t end = policy.find("; ", start);
    if (end == std::string::npos) end = policy.size();
    std::string part = policy.substr(start, end - start);
    if (part.rfind(name + " ", 0) == 0 || part == name) return part;
    start = end + 2;
  }
  return "";
}

}  // namespace

TEST(AssetTable, LookupIsExactAndCaseSensitive) {
  Fixture f = site();
  const auto table = f.table();
  EXPECT_EQ(table.get("/index.html"), "<!doctype html><title>entry</title>");
  EXPECT_EQ(table.get("/Readme.txt"), "read me");
  for (const char* key : {"/Index.html", "/INDEX.HTML", "index.html", "/index.html/", "/readme.txt", "", "/"}) {
    EXPECT_FALSE(table.get(key)) << key;
  }
  EXPECT_EQ(table.entries().size(), f.files.size());
}

TEST(AssetTable, DecompressesLargeFilesAndRefusesBrokenStreams) {
  Fixture f;
  std::string big;
  for (int i = 0; i < 60000; ++i) big += std::to_string(i * 7919 % 100003) + (i % 13 ? "," : "\n");
  f.files = {{"/big.js", big}};
  const auto table = f.table();
  EXPECT_EQ(table.get("/big.js"), big);  // many 4 KiB rounds in and out

  const std::string stream = brotli(big);
  const std::string truncated = stream.substr(0, stream.size() / 2);
  const std::string garbage = "definitely not brotli";
  const EmbeddedAssetTable broken({{"/cut.js", truncated}, {"/junk.js", garbage}}, {}, {});
  EXPECT_FALSE(broken.get("/cut.js"));
  EXPECT_FALSE(broken.get("/junk.js"));
}

TEST(AssetTable, PolicySourcesAreGlobalThenPage) {
  Fixture f = site();
  const ScriptHash g1{ScriptHash::Kind::script, "'sha256-g1'"};
  const ScriptHash g2{ScriptHash::Kind::script, "'sha256-g2'"};
  const ScriptHash p1{ScriptHash::Kind::style, "'sha256-p1'"};
  const auto table = f.table({g1, g2}, {{"/about.html", {p1}}, {"/index.html", {}}});
  auto sources_of = [&](std::string_view page) {
    std::vector<std::string> out;
    for (const auto& s : table.policy_sources(page)) out.push_back(s.source);
    return out;
  };
  EXPECT_EQ(sources_of("/about.html"), (std::vector<std::string>{"'sha256-g1'", "'sha256-g2'", "'sha256-p1'"}));
  EXPECT_EQ(sources_of("/index.html"), (std::vector<std::string>{"'sha256-g1'", "'sha256-g2'"}));
  EXPECT_EQ(sources_of("/nowhere.html"), (std::vector<std::string>{"'sha256-g1'", "'sha256-g2'"}));
}

TEST(ServeAsset, RequestPathsAndFallbacks) {
  Fixture f = site();
  const auto table = f.table();
  struct Case {
    std::string request;
    std::string key;
  };
  const std::vector<Case> cases = {
      {"", "/index.html"},
      {"/", "/index.html"},
      {"/index.html", "/index.html"},
      {"/Index.html", "/index.html"},  // case matters: not found, so the entry page answers
      {"/assets/app.js", "/assets/app.js"},
      {"/assets/app.js/", "/assets/app.js"},  // one trailing "/" is dropped
      {"/assets/%61pp.js", "/assets/app.js"},
      {"/assets/a%20b.css", "/assets/a b.css"},
      {"/assets/app.js?v=2", "/assets/app.js"},
      {"assets/app.js", "/assets/app.js"},
      {"/about", "/about.html"},
      {"/docs", "/docs/index.html"},
      {"/docs/", "/docs/index.html"},
      {"/missing/deep/file.png", "/index.html"},
      {"/assets/app%2", "/index.html"},  // a broken escape stays as it is
      {"//", "/index.html"},
  };
  for (const auto& c : cases) {
    const auto served = serve_asset(table, c.request, kPolicy);
    ASSERT_TRUE(served) << c.request;
    EXPECT_EQ(served->key, c.key) << c.request;
    EXPECT_EQ(served->body, f.files.at(c.key)) << c.request;
  }

  Fixture bare;
  bare.files = {{"/assets/app.js", "x"}};
  const auto no_entry = bare.table();
  EXPECT_FALSE(serve_asset(no_entry, "/elsewhere", kPolicy));
  EXPECT_TRUE(serve_asset(no_entry, "/assets/app.js", kPolicy));
}

TEST(ServeAsset, ContentTypeByExtension) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/index.html", "text/html"},
      {"/assets/index-a1.js", "text/javascript"},
      {"/m.mjs", "text/javascript"},
      {"/assets/index-a1.css", "text/css"},
      {"/ovix-mark.svg", "image/svg+xml"},
      {"/icons/32x32.png", "image/png"},
      {"/kit.json", "application/json"},
      {"/favicon.ico", "image/x-icon"},
      {"/f.woff2", "font/woff2"},
      {"/f.woff", "font/woff"},
      {"/noext", "application/octet-stream"},
      {"/a.JS", "application/octet-stream"},
  };
  for (const auto& [key, type] : cases) EXPECT_EQ(page_asset_content_type(key), type) << key;

  Fixture f = site();
  const auto table = f.table();
  EXPECT_EQ(serve_asset(table, "/assets/app.js", kPolicy)->content_type, "text/javascript");
  EXPECT_FALSE(serve_asset(table, "/assets/app.js", kPolicy)->content_security_policy);
  EXPECT_EQ(serve_asset(table, "/about", kPolicy)->content_type, "text/html");
}

TEST(PagePolicy, AddsScriptAndStyleSources) {
  const ScriptHash h1{ScriptHash::Kind::script, "'sha256-one'"};
  const ScriptHash h2{ScriptHash::Kind::script, "'sha256-two'"};
  const ScriptHash s1{ScriptHash::Kind::style, "'sha256-sty'"};
  struct Case {
    std::string policy;
    std::vector<ScriptHash> sources;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {std::string(kPolicy), {h1, h2}, std::string(kPolicy) + "; script-src 'self' 'sha256-one' 'sha256-two'"},
      {std::string(kPolicy), {}, std::string(kPolicy)},
      {std::string(kPolicy),
       {s1},
       "default-src 'self'; connect-src 'self' ipc: http://ipc.localhost https://ovix.app; "
       "img-src 'self' asset: data: https:; style-src 'self' 'unsafe-inline' 'sha256-sty'"},
      {"default-src 'self'; script-src 'self' 'wasm-unsafe-eval'",
       {h1},
       "default-src 'self'; script-src 'self' 'wasm-unsafe-eval' 'sha256-one'"},
      {"default-src 'self';  script-src   https://cdn.test ;",
       {h1},
       "default-src 'self'; script-src https://cdn.test 'self' 'sha256-one'"},
      {"", {h1, s1}, "script-src 'self' 'sha256-one'; style-src 'self' 'sha256-sty'"},
  };
  for (const auto& c : cases) {
    std::string body = "<p>no placeholders</p>";
    EXPECT_EQ(build_page_policy(c.policy, c.sources, body), c.expected) << c.policy;
    EXPECT_EQ(body, "<p>no placeholders</p>");
  }
}

TEST(PagePolicy, NoncePlaceholdersGetFreshNonces) {
  const ScriptHash h1{ScriptHash::Kind::script, "'sha256-one'"};
  std::string body =
      "<script nonce=\"__OVIX_SCRIPT_NONCE__\">a()</script><script nonce=\"__OVIX_SCRIPT_NONCE__\">b()</script>"
      "<style nonce=\"__OVIX_STYLE_NONCE__\">p{}</style>";
  const std::string policy = build_page_policy("default-src 'self'", {h1}, body);

  const std::regex nonce_attr("nonce=\"([0-9]+)\"");
  std::vector<std::string> nonces;
  for (auto it = std::sregex_iterator(body.begin(), body.end(), nonce_attr); it != std::sregex_iterator(); ++it) {
    nonces.push_back((*it)[1]);
  }
  ASSERT_EQ(nonces.size(), 3u);
  EXPECT_EQ(body.find("__OVIX_"), std::string::npos);
  EXPECT_EQ(std::set<std::string>(nonces.begin(), nonces.end()).size(), 3u);
  for (const auto& n : nonces) {
    EXPECT_LE(n.size(), 20u);
    EXPECT_NO_THROW((void)std::stoull(n));
  }
  EXPECT_EQ(policy, "default-src 'self'; script-src 'self' 'nonce-" + nonces[0] + "' 'nonce-" + nonces[1] +
                        "' 'sha256-one'; style-src 'self' 'nonce-" + nonces[2] + "'");

  // Each serving of the page draws new nonces.
  std::string again = "<script nonce=\"__OVIX_SCRIPT_NONCE__\"></script>";
  build_page_policy("", {}, again);
  EXPECT_EQ(again.find(nonces[0]), std::string::npos);
}

TEST(ScriptSources, Sha256AndInlineElements) {
  EXPECT_EQ(sha256_source(""), "'sha256-47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU='");
  EXPECT_EQ(sha256_source("abc"), "'sha256-ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0='");
  EXPECT_EQ(sha256_source("abc").size(), 53u);

  using K = ScriptHash::Kind;
  struct Case {
    std::string html;
    std::vector<std::pair<K, std::string>> expected;  // kind, hashed text
  };
  const std::vector<Case> cases = {
      {"<script type=\"module\" crossorigin src=\"/assets/index-a.js\"></script>", {}},
      {"<script>alert(1)</script>", {{K::script, "alert(1)"}}},
      {"<SCRIPT type=module>x()</Script>", {{K::script, "x()"}}},
      {"<script data-x=\"a>b\">y</script>", {{K::script, "y"}}},
      {"<script SRC='/a.js'></script><style>p{}</style><script>z</script>", {{K::style, "p{}"}, {K::script, "z"}}},
      {"<scripts>no</scripts><styled>no</styled>", {}},
      {"<script>unclosed", {}},
  };
  for (const auto& c : cases) {
    const auto found = inline_sources(c.html);
    ASSERT_EQ(found.size(), c.expected.size()) << c.html;
    for (std::size_t i = 0; i < found.size(); ++i) {
      EXPECT_EQ(found[i].kind, c.expected[i].first) << c.html;
      EXPECT_EQ(found[i].source, sha256_source(c.expected[i].second)) << c.html;
    }
  }
}

// The page compiled into this program.
TEST(BuiltAssetTable, ScriptsAreHashedAndTheEntryPageServesWithThem) {
  const EmbeddedAssetTable table = build_embedded_asset_table();
  std::vector<std::string> script_keys;
  for (const auto& entry : table.entries()) {
    ASSERT_TRUE(table.get(entry.path)) << entry.path;
    const std::string_view key = entry.path;
    if (key.ends_with(".js")) script_keys.emplace_back(key);
  }
  ASSERT_FALSE(script_keys.empty());
  ASSERT_TRUE(std::is_sorted(script_keys.begin(), script_keys.end()));

  // One global hash per script, in the byte order of their paths, each the served file's digest.
  const auto sources = table.policy_sources("/index.html");
  ASSERT_EQ(sources.size(), script_keys.size());  // the entry page has no inline sources
  for (std::size_t i = 0; i < script_keys.size(); ++i) {
    const auto served = serve_asset(table, script_keys[i], kPolicy);
    ASSERT_TRUE(served);
    EXPECT_EQ(served->key, script_keys[i]);
    EXPECT_EQ(served->content_type, "text/javascript");
    EXPECT_EQ(sources[i].kind, ScriptHash::Kind::script);
    EXPECT_EQ(sources[i].source, sha256_source(served->body)) << script_keys[i];
  }

  const auto page = serve_asset(table, "/", kPolicy);
  ASSERT_TRUE(page);
  EXPECT_EQ(page->key, "/index.html");
  EXPECT_TRUE(inline_sources(page->body).empty());
  // The root element holds Home's first drawing, made when the page was built: markup alone (no
  // inline source, above), drawn before any script runs.
  const std::size_t root = page->body.find("<div id=\"root\">");
  ASSERT_NE(root, std::string::npos);
  EXPECT_NE(page->body.find(">Home</h1>", root), std::string::npos);
  ASSERT_TRUE(page->content_security_policy);
  std::string expected_scripts = "script-src 'self'";
  for (const auto& s : sources) expected_scripts += " " + s.source;
  EXPECT_EQ(directive(*page->content_security_policy, "script-src"), expected_scripts);
  EXPECT_EQ(directive(*page->content_security_policy, "style-src"), "style-src 'self' 'unsafe-inline'");
  EXPECT_EQ(page->content_security_policy->rfind(std::string(kPolicy), 0), 0u);

  // The entry page names its bundle and stylesheet, and both are in the table.
  const std::regex asset_ref("(?:src|href)=\"(/assets/[^\"]+)\"");
  int refs = 0;
  for (auto it = std::sregex_iterator(page->body.begin(), page->body.end(), asset_ref); it != std::sregex_iterator();
       ++it, ++refs) {
    EXPECT_TRUE(table.get((*it)[1].str())) << (*it)[1].str();
  }
  EXPECT_GE(refs, 2);
}
