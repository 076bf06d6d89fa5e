#include "engine/output.hpp"

#include <filesystem>
#include <vector>

#include "checks/checks.hpp"
#include "platform/regular_file.hpp"
#include "text.hpp"

namespace ovix::engine {
namespace {

constexpr std::size_t kExcerptChars = 500;
// A structure file holds one image's transcription and the entities found in it: a few
// kilobytes. A larger file is not read.
constexpr std::size_t kMaxStructureFileBytes = 8u << 20;

// The working object of a pipeline answer: an object that the engine printed behind log lines
// is found in "raw".
Json working_object(const Json& data) {
  const auto raw = data.find("raw");
  if (raw != data.end() && raw->is_string()) {
    const std::string_view r = trim_unicode(raw->get_ref<const std::string&>());
    if (!r.empty()) {
      if (auto whole = parse_json(r); whole && whole->is_object()) return std::move(*whole);
      if (const auto brace = r.find('{'); brace != std::string_view::npos) {
        if (auto tail = parse_json(r.substr(brace)); tail && tail->is_object()) return std::move(*tail);
      }
    }
  }
  return data;
}

std::vector<std::string> string_elements(const Json& list, bool (*accept)(const std::string&)) {
  std::vector<std::string> out;
  for (const auto& element : list) {
    if (element.is_string() && accept(element.get_ref<const std::string&>())) out.push_back(element.get<std::string>());
  }
  return out;
}

const Json* array_member(const Json& object, const char* key) {
  const auto found = object.find(key);
  return found != object.end() && found->is_array() ? &*found : nullptr;
}

// The shas of the processed images, from the first source that has any.
std::vector<std::string> pipeline_shas(const Json& working, const Json& args) {
  if (const Json* completed = array_member(working, "completed")) {
    auto shas = string_elements(*completed, [](const std::string& s) { return s.size() == 64; });
    if (!shas.empty()) return shas;
  }
  if (const Json* listed = array_member(args, "shas")) {
    // The engine was given these trimmed: read back under the same names.
    auto shas = string_elements(*listed, [](const std::string&) { return true; });
    for (auto& sha : shas) sha = std::string(trim_unicode(sha));
    if (!shas.empty()) return shas;
  }
  std::vector<std::string> shas;
  if (const Json* images = array_member(args, "images")) {
    for (const auto& image : string_elements(*images, [](const std::string&) { return true; })) {
      const std::string stem = std::filesystem::path(image).stem().string();
      if (stem.size() == 64 && is_valid_utf8(stem)) shas.push_back(stem);
    }
  }
  return shas;
}

std::optional<Json> read_json_file(int fd) {
  const auto content = platform::read_at_most(fd, kMaxStructureFileBytes);
  if (!content || !is_valid_utf8(*content)) return std::nullopt;
  return parse_json(*content);
}

// The first `count` characters of a UTF-8 text.
std::string first_chars(std::string_view text, std::size_t count) {
  std::size_t pos = 0;
  for (std::size_t i = 0; i < count && pos < text.size(); ++i) {
    std::size_t length = 0;
    decode_utf8_at(text, pos, length);
    pos += length;
  }
  return std::string(text.substr(0, pos));
}

bool is_weak_transcript(std::string_view excerpt) {
  if (trim_unicode(excerpt).empty()) return true;
  const std::string lower = ascii_lower(excerpt);
  for (const char* marker : {"[docpipe placeholder]", "[mock htr", "synthetic text", "not a live ocr"}) {
    if (lower.find(marker) != std::string::npos) return true;
  }
  return false;
}

Json read_item(const std::string& vault, const std::string& project, const std::string& sha) {
  Json entities = Json::array();
  std::string excerpt;
  bool readable = false;
  bool exists = false;
  // A sha becomes part of a path only when it is a real hash: anything else could lead the
  // read out of the vault.
  if (is_sha256_hex(sha)) {
    const std::string path = (std::filesystem::path(vault) / project / "processed" / sha / "structure.json").string();
    // Read under the engine-run lock: a named pipe, a device or a link put in its place is a
    // missing file, never a wait.
    const auto file = platform::open_regular_file(path, platform::FinalLink::refuse);
    exists = file.has_value();
    if (auto structure = exists ? read_json_file(file->get()) : std::nullopt) {
      readable = true;
      if (const Json* listed = array_member(*structure, "entities")) entities = *listed;
      if (structure->is_object()) {
        const auto text = structure->find("transcript_excerpt");
        if (text != structure->end() && text->is_string()) {
          excerpt = first_chars(text->get_ref<const std::string&>(), kExcerptChars);
        }
      }
    }
  }
  return Json{{"entities", entities},
              {"extract_status", "ok"},
              {"ocr_weak", !readable || is_weak_transcript(excerpt)},
              {"source_sha256", sha},
              {"structure_status", exists ? "ok" : "missing"},
              {"transcript_excerpt", excerpt}};
}

}  // namespace

bool looks_like_path(std::string_view s) {
  if (s.find("OvixVault") != std::string_view::npos) return true;
  if (s.starts_with('/')) return true;
  return s.size() >= 3 && is_ascii_letter(s[0]) && s[1] == ':' && (s[2] == '/' || s[2] == '\\');
}

bool is_sha256_hex(std::string_view text) {
  if (text.size() != 64) return false;
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
  }
  return true;
}

Json parse_engine_stdout(std::string_view out) {
  const std::string_view t = trim_unicode(out);
  if (t.empty()) return Json::object();
  if (auto value = parse_json(t)) return std::move(*value);
  const auto newline = t.find('\n');
  if (newline == std::string_view::npos && looks_like_path(t)) return Json{{"path", std::string(t)}};
  const std::string_view first = trim_unicode(first_line(t));
  if (looks_like_path(first) || first.find("/share/") != std::string_view::npos ||
      first.find("\\share\\") != std::string_view::npos) {
    return Json{{"path", std::string(first)}, {"raw", std::string(t)}};
  }
  return Json{{"raw", std::string(t)}};
}

Json wrap_engine_text(std::string_view out) {
  const std::string_view t = trim_unicode(out);
  if (t.empty()) return Json::object();
  return Json{{"raw", std::string(t)}};
}

Json enrich_pipeline_run(const Json& data, const OvixRequest& request, const std::optional<std::string>& vault_root) {
  if (!data.is_object()) return data;
  Json working = working_object(data);
  if (const Json* reads = array_member(working, "reads"); reads != nullptr && !reads->empty()) return working;

  const std::vector<std::string> shas = pipeline_shas(working, request.args);
  if (shas.empty()) return working;
  if (!request.project_id) return working;
  const std::string project(trim_unicode(*request.project_id));
  if (project.empty()) return working;
  const std::string vault = vault_root ? *vault_root : checks::default_vault_root();

  Json reads = Json::array();
  for (const auto& sha : shas) reads.push_back(read_item(vault, project, sha));
  working["reads"] = std::move(reads);
  return working;
}

}  // namespace ovix::engine
