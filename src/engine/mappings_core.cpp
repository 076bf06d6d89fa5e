// Mappings of the project, intake, truth, find, playbook, annotation, pack, vault, audit and
// demonstration commands. Each reads its arguments by name, checks them in a fixed order and
// writes its engine words, options and values in a fixed order.
#include <fmt/format.h>

#include "engine/router_internal.hpp"
#include "text.hpp"

namespace ovix::engine::route {
namespace {

constexpr std::array<std::string_view, 3> kIntakeTiers = {"public_tree", "family_private", "identity_secret"};
constexpr std::array<std::string_view, 2> kAnnotationModes = {"mock", "live"};
constexpr std::string_view kDemoProject = "tarvo-ui";
constexpr std::string_view kPassphraseRequired = "passphrase required in args (sent via stdin, never argv)";

bool is_lower_hex(char c) { return is_ascii_digit(c) || (c >= 'a' && c <= 'f'); }

// A two-dot step or a separator of either kind anywhere in the text.
bool has_path_step(std::string_view value) {
  return value.find("..") != std::string_view::npos || value.find_first_of("/\\") != std::string_view::npos;
}

// The proposal id of truth.approve and truth.reject, a positional value.
Checked<std::string> proposal_id(const RouteState& s) {
  const std::string* id = s.text("proposalId", "proposal_id");
  if (id == nullptr) return std::unexpected(refuse("proposalId required"));
  if (has_path_step(*id)) return std::unexpected(refuse("invalid proposalId"));
  if (auto fault = check_positional(*id, "proposalId")) return std::unexpected(std::move(*fault));
  return *id;
}

// A packet id under "packetId" or "packet_id", a positional value.
Checked<std::string> positional_packet_id(const RouteState& s) {
  const std::string* id = s.text("packetId", "packet_id");
  if (id == nullptr) return std::unexpected(refuse("packetId required"));
  if (auto fault = check_id_arg(*id, "packetId")) return std::unexpected(std::move(*fault));
  if (auto fault = check_positional(*id, "packetId")) return std::unexpected(std::move(*fault));
  return *id;
}

// Trimmed, 1 to 64 bytes, no control character (C0, DEL or C1).
bool valid_approver(std::string_view name) {
  if (name.empty() || name.size() > 64) return false;
  for (std::size_t pos = 0; pos < name.size();) {
    std::size_t length = 0;
    const char32_t c = decode_utf8_at(name, pos, length);
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return false;
    pos += length;
  }
  return true;
}

}  // namespace

Fault map_project_new(RouteState& s) {
  auto project = s.project_id();
  if (!project) return project.error();
  s.add({"project", "new", *project});
  return {};
}

Fault map_project_list(RouteState& s) {
  s.add({"project", "list", "--json"});
  return {};
}

Fault map_intake_add(RouteState& s) {
  auto project = s.project_id();
  if (!project) return project.error();
  auto paths = read_paths_arg(s);
  if (!paths) return paths.error();
  const std::string* tier = s.text("tier");
  if (tier != nullptr && !one_of(kIntakeTiers, *tier)) return refuse(fmt::format("invalid tier: {}", *tier));
  s.add({"intake", "add", "--project", *project});
  if (tier != nullptr) s.add({"--tier", *tier});
  if (const std::string* notes = s.text("notes")) s.add({"--notes", *notes});
  for (const std::string& path : *paths) {
    s.routed().input_file_args.push_back(s.routed().argv.size());
    s.add(path);
  }
  return {};
}

Fault map_intake_list(RouteState& s) { return s.project_command({"intake", "list"}); }

Fault map_intake_read(RouteState& s) {
  if (auto fault = s.project_command({"intake", "read"})) return fault;
  if (s.flag("latestText", "latest_text")) {
    s.add("--latest-text");
    return {};
  }
  const std::string* sha = s.text("sha256");
  if (sha == nullptr) return refuse("intake.read requires latestText or sha256");
  // Only ASCII letters lower-case into hex digits, so ASCII lower-casing accepts exactly what
  // full Unicode lower-casing would.
  const std::string hash = ascii_lower(trim_unicode(*sha));
  if (hash.size() != 64 || !std::all_of(hash.begin(), hash.end(), is_lower_hex)) {
    return refuse("sha256 must be 64 hex chars");
  }
  s.add({"--sha256", hash});
  return {};
}

Fault map_truth_import(RouteState& s) {
  auto project = s.project_id();
  if (!project) return project.error();
  const std::string* ged = s.text("gedPath", "ged");
  if (ged == nullptr) return refuse("gedPath required");
  if (auto fault = check_safe_path(*ged)) return fault;
  if (auto fault = check_positional(*ged, "gedPath")) return fault;
  s.add({"truth", "import", "--project", *project, *ged});
  return {};
}

Fault map_truth_propose(RouteState& s) {
  auto project = s.project_id();
  if (!project) return project.error();
  auto packet = positional_packet_id(s);
  if (!packet) return packet.error();
  s.add({"truth", "propose", "--project", *project, *packet});
  return {};
}

Fault map_truth_propose_candidate(RouteState& s) {
  if (auto fault = s.project_command({"truth", "propose-candidate"})) return fault;
  const std::string* sha = s.text("sha", "sourceSha");
  if (sha == nullptr) return refuse("sha required");
  auto hash = check_sha256(*sha);
  if (!hash) return hash.error();
  const std::string* candidate = s.text("candidateId", "candidate_id");
  if (candidate == nullptr) return refuse("candidateId required");
  if (auto fault = check_id_arg(*candidate, "candidateId")) return fault;
  s.add({"--sha", *hash, "--candidate-id", *candidate});
  if (const std::string* fact = s.text("fact")) {
    if (auto fault = check_id_arg(*fact, "fact")) return fault;
    s.add({"--fact", *fact});
  }
  return {};
}

Fault map_truth_propose_person(RouteState& s) {
  if (auto fault = s.project_command({"truth", "propose-person"})) return fault;
  const std::string* name = s.text("name");
  if (name == nullptr) return refuse("name required");
  if (name->size() > 200 || trim_unicode(*name).empty()) return refuse("invalid name");
  s.add({"--name", *name});
  if (const std::string* place = s.text("place")) {
    if (place->size() > 200) return refuse("invalid place");
    s.add({"--place", *place});
  }
  if (const std::string* year = s.text("birthYear", "birth_year")) {
    if (year->size() != 4 || !std::all_of(year->begin(), year->end(), is_ascii_digit)) {
      return refuse("birthYear must be a 4-digit year");
    }
    s.add({"--birth-year", *year});
  }
  if (const std::string* notes = s.text("notes")) {
    if (notes->size() > 2000) return refuse("notes too long");
    s.add({"--notes", *notes});
  }
  if (s.flag("force")) s.add("--force");
  s.add("--json");
  return {};
}

Fault map_truth_packets(RouteState& s) { return s.project_command({"truth", "packets"}, {"--json"}); }

Fault map_truth_packet(RouteState& s) {
  auto project = s.project_id();
  if (!project) return project.error();
  auto packet = positional_packet_id(s);
  if (!packet) return packet.error();
  s.add({"truth", "packet", "--project", *project, *packet, "--json"});
  return {};
}

Fault map_truth_review(RouteState& s) {
  if (auto fault = s.project_command({"truth", "review"})) return fault;
  if (s.flag("all")) s.add("--all");
  s.add("--json");
  return {};
}

Fault map_truth_approve(RouteState& s) {
  auto project = s.project_id();
  if (!project) return project.error();
  auto proposal = proposal_id(s);
  if (!proposal) return proposal.error();
  s.add({"truth", "approve", "--project", *project, *proposal});
  if (const std::string* approver = s.text("approvedBy")) {
    const std::string_view trimmed = trim_unicode(*approver);
    if (!valid_approver(trimmed)) return refuse("invalid approvedBy");
    s.add({"--approved-by", trimmed});
  }
  return {};
}

Fault map_truth_reject(RouteState& s) {
  auto project = s.project_id();
  if (!project) return project.error();
  auto proposal = proposal_id(s);
  if (!proposal) return proposal.error();
  s.add({"truth", "reject", "--project", *project, *proposal});
  return {};
}

Fault map_truth_audit_exhibits(RouteState& s) { return s.project_command({"truth", "audit-exhibits"}, {"--json"}); }

Fault map_playbook_plan(RouteState& s) {
  if (auto fault = s.project_command({"playbook", "plan"}, {"--json"})) return fault;
  if (const std::string* portals = s.text("portals")) s.add({"--portals", *portals});
  return {};
}

Fault map_playbook_run(RouteState& s) {
  if (auto fault = s.project_command({"playbook", "run"})) return fault;
  const std::string* portals = s.text("portals");
  s.add({"--portals", portals != nullptr ? std::string_view(*portals) : "cassette"});
  if (const std::string* only = s.text("only")) s.add({"--only", *only});
  return {};
}

Fault map_find_plan(RouteState& s) { return s.project_command({"find", "plan"}, {"--json"}); }

Fault map_find_open(RouteState& s) {
  const std::string* url = s.text("url");
  if (url == nullptr) return refuse("url required");
  if (!url->starts_with("https://")) return refuse("find.open requires https:// URL");
  s.add({"find", "open", "--url", *url});
  return {};
}

Fault map_find_checklist(RouteState& s) { return s.project_command({"extract", "find-checklist"}, {"--json"}); }

Fault map_tint_annotate(RouteState& s) {
  const std::string* mode_arg = s.text("mode");
  const std::string_view mode = mode_arg != nullptr ? std::string_view(*mode_arg) : "mock";
  if (!one_of(kAnnotationModes, mode)) return refuse("mode must be mock or live");
  s.add({"tint", "annotate", "--mode", mode, "--json"});
  if (const std::string* file = s.text("file")) {
    if (auto fault = check_safe_path(*file)) return fault;
    s.add({"--file", *file});
    return {};
  }
  const std::string* text = s.text("text");
  if (text == nullptr) return refuse("text or file required");
  if (text->size() > 50000) return refuse("text too long (max 50000 chars)");
  if (auto fault = check_positional(*text, "text")) return fault;
  s.add(*text);
  return {};
}

Fault map_ai_pack(RouteState& s) {
  if (auto fault = s.project_command({"ai", "pack"})) return fault;
  if (const std::string* out = s.text("outPath", "out")) {
    if (auto fault = check_safe_path(*out)) return fault;
    s.add({"--out", *out});
  } else {
    s.add("--stdout");
  }
  return {};
}

Fault map_support_pack(RouteState& s) {
  s.add({"support", "pack"});
  if (const std::string* via = s.text("via")) {
    if (via->size() > 200) return refuse("via too long");
    s.add({"--via", *via});
  }
  // The one argument whose false value writes an option.
  if (const Json* engine_ok = s.raw("engineOk"); engine_ok != nullptr && engine_ok->is_boolean()) {
    s.add(engine_ok->get<bool>() ? "--engine-ok" : "--no-engine-ok");
  }
  if (const std::string* note = s.text("note")) {
    if (note->size() > 2000) return refuse("note too long (max 2000 chars)");
    s.add({"--note", *note});
  }
  return {};
}

Fault map_vault_view(RouteState& s) {
  if (auto fault = s.project_command({"vault", "view"})) return fault;
  if (const std::string* tier = s.text("tier")) s.add({"--tier", *tier});
  return {};
}

Fault map_vault_secret_registry(RouteState& s) { return s.project_command({"vault", "secret", "registry", "list"}); }

Fault map_vault_secret_add(RouteState& s) {
  if (auto fault = s.project_command({"vault", "secret", "add"})) return fault;
  const std::string* person = s.text("person");
  if (person == nullptr) return refuse("person required");
  const std::string* kind = s.text("kind");
  if (kind == nullptr) return refuse("kind required");
  const std::string* value = s.text("value");
  if (value == nullptr) return refuse("value required");
  // The value goes to the engine's standard input only.
  RoutedRequest& routed = s.routed();
  routed.redaction_extras.push_back(*value);
  routed.secret_value = *value;
  if (!routed.passphrase) return refuse(std::string(kPassphraseRequired));
  s.add({"--person", *person, "--kind", *kind});
  return {};
}

Fault map_vault_secret_reveal(RouteState& s) {
  auto project = s.project_id();
  if (!project) return project.error();
  const std::string* id = s.text("secretId", "secret_id");
  if (id == nullptr) return refuse("secretId required");
  if (has_path_step(*id)) return refuse("invalid secretId");
  if (auto fault = check_positional(*id, "secretId")) return fault;
  if (!s.routed().passphrase) return refuse(std::string(kPassphraseRequired));
  s.add({"vault", "secret", "reveal", "--project", *project, *id});
  return {};
}

Fault map_audit_verify(RouteState& s) { return s.project_command({"audit", "verify"}); }

Fault map_wire_demo(RouteState& s) {
  // The demonstration never fails for its project id: anything unusable runs the demo project.
  auto project = s.project_id();
  s.add({"wire", "demo", "--project", project ? std::string_view(*project) : kDemoProject, "--json"});
  if (s.flag("reset")) s.add("--reset");
  return {};
}

}  // namespace ovix::engine::route
