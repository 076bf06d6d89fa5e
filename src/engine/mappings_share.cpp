// Mappings of the share, citizenship, portal, handwriting, knowledge-graph and pipeline
// commands. Each reads its arguments by name, checks them in a fixed order and writes its engine
// words, options and values in a fixed order.
#include <fmt/format.h>

#include "engine/router_internal.hpp"
#include "text.hpp"

namespace ovix::engine {
namespace {

constexpr std::array<ChecklistFlag, 44> kChecklistFlags = {{
    {"flagNatBeforeBirth", "--flag-nat-before-birth"},
    {"flagMinorIssue", "--flag-minor-issue"},
    {"flagMaternal1948", "--flag-maternal-1948"},
    {"flagVelmorFail", "--flag-velmor-fail"},
    {"flagNameMismatch", "--flag-name-mismatch"},
    {"flagPreferComune", "--flag-prefer-comune"},
    {"flagBipolarMinor", "--flag-bipolar-minor"},
    {"flagSafeHarbor", "--flag-safe-harbor"},
    {"flagVelmorCourt", "--flag-velmor-court"},
    {"flagMinorSezioni", "--flag-minor-sezioni"},
    {"flagApptImpossible", "--flag-appt-impossible"},
    {"flagRomeCentral", "--flag-rome-central"},
    {"flagNat2yrParentGp", "--flag-nat-2yr-parent-gp"},
    {"flagComuneAbis", "--flag-comune-abis"},
    {"flagBeneficioArt4", "--flag-beneficio-art4"},
    {"flagRiacquisto", "--flag-riacquisto"},
    {"flagConsularAbis", "--flag-consular-abis"},
    {"flagConsularCap", "--flag-consular-cap"},
    {"flagAuBirthPost1986", "--flag-au-birth-post-1986"},
    {"flagBrDigitalDocReject", "--flag-br-digital-doc-reject"},
    {"flagBrCrcNoInteiroTeor", "--flag-br-crc-no-inteiro-teor"},
    {"flagBrNameVariant", "--flag-br-name-variant"},
    {"flagArNatPost1974", "--flag-ar-nat-post-1974"},
    {"flagArCabaTwoPdf", "--flag-ar-caba-two-pdf"},
    {"flagDoLibroExtranjeria", "--flag-do-libro-extranjeria"},
    {"flagDoLibroTranscripcion", "--flag-do-libro-transcripcion"},
    {"flagDoActaUnicaMask", "--flag-do-acta-unica-mask"},
    {"flagVeActaNotDigitized", "--flag-ve-acta-not-digitized"},
    {"flagVeConsularDark", "--flag-ve-consular-dark"},
    {"flagVePubPaymentFirewall", "--flag-ve-pub-payment-firewall"},
    {"flagVeNameHispanicization", "--flag-ve-name-hispanicization"},
    {"flagChConv16", "--flag-ch-conv16"},
    {"flagChNatDecree", "--flag-ch-nat-decree"},
    {"flagFrCnf", "--flag-fr-cnf"},
    {"flagFrEu1191", "--flag-fr-eu-1191"},
    {"flagFrAlgeria1962", "--flag-fr-algeria-1962"},
    {"flagPeOnlineBlocked", "--flag-pe-online-blocked"},
    {"flagBeCopieNotExtrait", "--flag-be-copie-not-extrait"},
    {"flagBeEidWall", "--flag-be-eid-wall"},
    {"flagBeArt11ThirdGen", "--flag-be-art11-third-gen"},
    {"flagBeDual2008", "--flag-be-dual-2008"},
    {"flagMxSideaReject", "--flag-mx-sidea-reject"},
    {"flagArApostilleSeat", "--flag-ar-apostille-seat"},
    {"flagArBaPrenotamiSuspended", "--flag-ar-ba-prenotami-suspended"},
}};
static_assert(std::ranges::all_of(kChecklistFlags,
                                  [](const ChecklistFlag& flag) {
                                    return flag.key.starts_with("flag") && flag.option.starts_with("--flag-");
                                  }),
              "every checklist row has its key and option");

}  // namespace

std::span<const ChecklistFlag> checklist_flag_table() { return kChecklistFlags; }

namespace route {
namespace {

constexpr std::array<std::string_view, 2> kShareModes = {"family", "public"};
constexpr std::array<std::string_view, 8> kPathways = {"NAT_MARRIAGE",       "NAT_RESIDENCY",    "JS_ADMIN_COMUNE",
                                                       "JS_ADMIN_CONSULATE", "JS_JUDICIAL_1948", "JS_JUDICIAL_MINOR",
                                                       "JS_JUDICIAL_VELMOR", "BIRTH_REG_ABROAD"};
constexpr std::array<std::string_view, 6> kAuthRegimes = {"none",         "ciec_16_34",      "venue_fork",
                                                          "eu_2016_1191", "hague_apostille", "consular_or_bilateral"};
constexpr std::array<std::string_view, 15> kDocumentStatuses = {"na",
                                                                "filed",
                                                                "needed",
                                                                "skipped",
                                                                "ordered",
                                                                "received",
                                                                "requested",
                                                                "submitted",
                                                                "identified",
                                                                "apostilled",
                                                                "translated",
                                                                "recognized",
                                                                "under_review",
                                                                "checklist_complete",
                                                                "appointment_pending"};
constexpr std::array<std::string_view, 3> kPortals = {"fs", "antenati", "ancestry"};
constexpr std::array<std::string_view, 2> kPortalModes = {"live", "cassette"};
constexpr std::array<std::string_view, 3> kPipelineStages = {"extract", "structure", "index"};

Fault check_share_mode(const std::string& mode) {
  if (!one_of(kShareModes, mode)) return refuse(fmt::format("invalid share mode: {}", mode));
  return {};
}

// The optional project of the share access commands: nothing when none is given; a given one
// must be valid.
Fault add_optional_project(RouteState& s) {
  if (s.project_candidate() == nullptr) return {};
  auto project = s.project_id();
  if (!project) return project.error();
  s.add({"--project", *project});
  return {};
}

// The parts of an absolute address that decide where it leads.
struct Address {
  std::string_view scheme;
  bool has_userinfo = false;
  std::string_view host;
  bool has_port = false;
  std::string_view rest;  // path, query and fragment
};

// "scheme://[userinfo@]host[:port][rest]". An authority holding a backslash, a blank or a
// control character is refused: parsers disagree on where such a host ends.
std::optional<Address> parse_address(std::string_view url) {
  Address address;
  const std::size_t colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0 || url.substr(colon + 1, 2) != "//") return std::nullopt;
  address.scheme = url.substr(0, colon);
  const std::string_view after = url.substr(colon + 3);
  const std::size_t authority_end = std::min(after.find_first_of("/?#"), after.size());
  std::string_view authority = after.substr(0, authority_end);
  address.rest = after.substr(authority_end);
  for (char c : authority) {
    if (c == '\\' || static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) return std::nullopt;
  }
  if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
    address.has_userinfo = true;
    authority.remove_prefix(at + 1);
  }
  std::size_t host_end = authority.find(':');
  if (authority.starts_with('[')) {
    host_end = authority.find(']');
    if (host_end == std::string_view::npos) return std::nullopt;
    ++host_end;
    if (host_end < authority.size() && authority[host_end] != ':') return std::nullopt;
  }
  host_end = std::min(host_end, authority.size());
  address.host = authority.substr(0, host_end);
  if (address.host.empty()) return std::nullopt;
  if (host_end < authority.size()) {
    const std::string_view port = authority.substr(host_end + 1);
    if (port.empty() || port.size() > 5 || !std::all_of(port.begin(), port.end(), is_ascii_digit) ||
        std::stoul(std::string(port)) > 65535) {
      return std::nullopt;
    }
    address.has_port = true;
  }
  return address;
}

// Any https address, or for tests the loopback address over http with a port or a path.
bool allowed_image_address(std::string_view url) {
  const auto address = parse_address(url);
  if (!address) return false;
  if (address->scheme == "https") return true;
  return address->scheme == "http" && !address->has_userinfo && address->host == "127.0.0.1" &&
         (address->has_port || address->rest.starts_with('/'));
}

// A list of texts under `key`, when the key is present: each element checked and then written
// after `option`.
template <class Check>
Fault add_text_list(RouteState& s, std::string_view key, std::string_view option, std::string_view not_array,
                    std::string_view not_text, Check check) {
  const Json* list = s.raw(key);
  if (list == nullptr) return {};
  if (!list->is_array()) return refuse(std::string(not_array));
  for (const Json& element : *list) {
    if (!element.is_string()) return refuse(std::string(not_text));
    auto value = check(element.get_ref<const std::string&>());
    if (!value) return value.error();
    s.add({option, *value});
  }
  return {};
}

Checked<std::string> safe_path_value(const std::string& path) {
  if (auto fault = check_safe_path(path)) return std::unexpected(std::move(*fault));
  return path;
}

// A job id under "jobId" or "job_id", checked; nullptr when absent.
Checked<const std::string*> optional_job_id(const RouteState& s) {
  const std::string* job = s.text("jobId", "job_id");
  if (job != nullptr) {
    if (auto fault = check_id_arg(*job, "jobId")) return std::unexpected(std::move(*fault));
  }
  return job;
}

}  // namespace

Fault map_share_build(RouteState& s) {
  if (auto fault = s.project_command({"share", "build"})) return fault;
  const std::string* mode_arg = s.text("mode");
  const std::string mode = mode_arg != nullptr ? *mode_arg : "family";
  if (auto fault = check_share_mode(mode)) return fault;
  s.add({"--mode", mode});
  return {};
}

Fault map_share_deploy(RouteState& s) {
  if (auto fault = s.project_command({"share", "deploy"})) return fault;
  if (const std::string* pages = s.text("pagesProject")) {
    if (auto fault = check_positional(*pages, "pagesProject")) return fault;
    s.add({"--pages-project", *pages});
  }
  if (const std::string* mode = s.text("mode")) {
    if (auto fault = check_share_mode(*mode)) return fault;
    s.add({"--mode", *mode});
  }
  if (s.flag("dryRun")) s.add("--dry-run");
  if (s.flag("json")) s.add("--json");
  if (s.flag("noRebuild")) s.add("--no-rebuild");
  if (s.flag("allowUngated")) s.add("--allow-ungated");
  return {};
}

Fault map_share_access_plan(RouteState& s) {
  const std::string* pages = s.text("pagesProject");
  if (pages == nullptr) return refuse("pagesProject required");
  if (auto fault = check_positional(*pages, "pagesProject")) return fault;
  s.add({"share", "access-plan", "--pages-project", *pages});
  if (auto fault = add_optional_project(s)) return fault;
  // A site name or address that begins with a dash would read as an option of the engine's.
  if (const std::string* email = s.text("email")) {
    if (auto fault = check_positional(*email, "email")) return fault;
    s.add({"--email", *email});
  }
  // Non-text elements, and a value that is no list, are passed over.
  if (const Json* emails = s.raw("emails"); emails != nullptr && emails->is_array()) {
    for (const Json& element : *emails) {
      if (!element.is_string()) continue;
      if (auto fault = check_positional(element.get_ref<const std::string&>(), "email")) return fault;
      s.add({"--email", element.get_ref<const std::string&>()});
    }
  }
  if (const std::string* file = s.text("emailsFile")) {
    if (auto fault = check_safe_path(*file)) return fault;
    s.add({"--emails-file", *file});
  }
  if (s.flag("apply")) s.add("--apply");
  if (s.flag("dryRun")) s.add("--dry-run");
  return {};
}

Fault map_share_access_status(RouteState& s) {
  const std::string* pages = s.text("pagesProject");
  if (pages == nullptr) return refuse("pagesProject required");
  if (auto fault = check_positional(*pages, "pagesProject")) return fault;
  s.add({"share", "access-status", "--pages-project", *pages, "--json"});
  return add_optional_project(s);
}

Fault map_share_cf_check(RouteState& s) {
  s.add({"share", "cf-check", "--json"});
  return {};
}

Fault map_citizenship_checklist(RouteState& s) {
  if (auto fault = s.project_command({"citizenship", "checklist"}, {"--json"})) return fault;
  if (const std::string* pathway = s.text("pathway")) {
    if (!one_of(kPathways, *pathway)) return refuse(fmt::format("invalid citizenship pathway: {}", *pathway));
    s.add({"--pathway", *pathway});
  }
  if (s.flag("fromFind")) s.add("--from-find");
  if (const std::string* country = s.text("authCountry")) {
    if (country->size() != 2 || !std::all_of(country->begin(), country->end(), is_ascii_letter)) {
      return refuse(fmt::format("invalid authCountry (ISO-2 expected): {}", *country));
    }
    s.add({"--auth-country", ascii_upper(*country)});
  }
  if (const std::string* regime = s.text("authRegime")) {
    if (!one_of(kAuthRegimes, *regime)) return refuse(fmt::format("invalid authRegime: {}", *regime));
    s.add({"--auth-regime", *regime});
  }
  for (const ChecklistFlag& flag : kChecklistFlags) {
    if (s.flag(flag.key)) s.add(flag.option);
  }
  return {};
}

Fault map_citizenship_pathways(RouteState& s) {
  s.add({"citizenship", "pathways", "--json"});
  return {};
}

Fault map_citizenship_auth_regimes(RouteState& s) {
  s.add({"citizenship", "auth-regimes", "--json"});
  return {};
}

Fault map_citizenship_status(RouteState& s) {
  if (auto fault = s.project_command({"citizenship", "status"}, {"--json"})) return fault;
  const std::string* doc = s.text("docId");
  if (doc == nullptr) return {};
  const std::string* status = s.text("status");
  if (status == nullptr) return refuse("status required when docId is set");
  if (!one_of(kDocumentStatuses, *status)) return refuse(fmt::format("invalid citizenship status: {}", *status));
  s.add({"--doc", *doc, "--set", *status});
  if (const std::string* note = s.text("note")) s.add({"--note", *note});
  return {};
}

Fault map_portal_run(RouteState& s) {
  auto project = s.project_id();
  if (!project) return project.error();
  const std::string* portal = s.text("portal");
  if (portal == nullptr) return refuse("portal required (fs|antenati|ancestry)");
  if (!one_of(kPortals, *portal)) return refuse(fmt::format("invalid portal: {}", *portal));
  const std::string* mode_arg = s.text("mode");
  const std::string mode = mode_arg != nullptr ? *mode_arg : "cassette";
  if (!one_of(kPortalModes, mode)) return refuse(fmt::format("invalid portal mode: {}", mode));
  if (*portal == "ancestry" && mode == "live") return refuse("live mode not available for portal=ancestry");
  s.add({"portal", *portal, "run", "--project", *project, "--mode", mode, "--json"});
  if (const std::string* task = s.text("task")) {
    if (auto fault = check_safe_path(*task)) return fault;
    s.add({"--task", *task});
  } else if (*portal == "fs") {
    return refuse("task required for portal fs");
  }
  if (const std::string* url = s.text("imageUrl", "image_url")) {
    if (!allowed_image_address(*url)) return refuse("imageUrl must be https:// (or http://127.0.0.1 for tests)");
    s.add({"--image-url", *url});
  }
  return {};
}

Fault map_htr_submit(RouteState& s) {
  if (auto fault = s.project_command({"htr", "submit"})) return fault;
  const std::string* image = s.text("image");
  if (image == nullptr) return refuse("image required");
  if (auto fault = check_safe_path(*image)) return fault;
  s.add({"--image", *image, "--json"});
  if (const std::string* person = s.text("person")) s.add({"--person", *person});
  return {};
}

Fault map_kg_provisional(RouteState& s) {
  if (auto fault = s.project_command({"kg", "provisional"})) return fault;
  const std::string* packet = s.text("packetId", "packet_id");
  if (packet == nullptr) packet = s.text("packet");
  if (packet == nullptr) return refuse("packetId required");
  if (auto fault = check_id_arg(*packet, "packetId")) return fault;
  s.add({"--packet", *packet, "--json"});
  if (const std::string* report = s.text("reportId", "report_id")) {
    if (auto fault = check_id_arg(*report, "reportId")) return fault;
    s.add({"--report-id", *report});
  }
  return {};
}

Fault map_pipeline_run(RouteState& s) {
  if (auto fault = s.project_command({"pipeline", "run"})) return fault;
  if (auto fault = add_text_list(s, "images", "--image", "images must be an array of paths",
                                 "each image path must be a string", safe_path_value)) {
    return fault;
  }
  if (s.flag("fromIntake")) s.add("--from-intake");
  // A present "shas", even an empty list, hides "sha".
  if (s.raw("shas") != nullptr) {
    if (auto fault = add_text_list(s, "shas", "--sha", "shas must be an array of sha256 hex",
                                   "each sha must be a string", check_sha256)) {
      return fault;
    }
  } else if (const std::string* sha = s.text("sha", "sourceSha")) {
    auto hash = check_sha256(*sha);
    if (!hash) return hash.error();
    s.add({"--sha", *hash});
  }
  if (const std::string* stages = s.text("stages")) s.add({"--stages", *stages});
  auto job = optional_job_id(s);
  if (!job) return job.error();
  if (*job != nullptr) s.add({"--job-id", **job});
  if (s.flag("withMatch", "with_match")) s.add("--with-match");
  s.add("--json");
  return {};
}

Fault map_pipeline_status(RouteState& s) {
  if (auto fault = s.project_command({"pipeline", "status"})) return fault;
  auto job = optional_job_id(s);
  if (!job) return job.error();
  if (*job != nullptr) s.add({"--job-id", **job});
  s.add("--json");
  return {};
}

Fault map_pipeline_retry(RouteState& s) {
  if (auto fault = s.project_command({"pipeline", "retry"})) return fault;
  auto job = optional_job_id(s);
  if (!job) return job.error();
  if (*job == nullptr) return refuse("jobId required");
  s.add({"--job-id", **job});
  if (const std::string* stage = s.text("stage")) {
    if (!one_of(kPipelineStages, *stage)) {
      return refuse(fmt::format("invalid pipeline stage: {} (expected extract|structure|index)", *stage));
    }
    s.add({"--stage", *stage});
  }
  s.add("--json");
  return {};
}

Fault map_pipeline_match(RouteState& s) {
  if (auto fault = s.project_command({"pipeline", "match"})) return fault;
  const std::string* sha = s.text("sha", "sourceSha");
  if (sha == nullptr) return refuse("sha required");
  auto hash = check_sha256(*sha);
  if (!hash) return hash.error();
  s.add({"--sha", *hash, "--json"});
  return {};
}

}  // namespace route
}  // namespace ovix::engine
