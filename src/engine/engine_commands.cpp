#include "engine/engine_commands.hpp"

#include <algorithm>
#include <array>

#include "engine/output.hpp"
#include "engine/router_internal.hpp"
#include "engine_command_names.hpp"

namespace ovix::engine {
namespace {

using namespace route;

// When a command needs a confirmation token.
bool gated_never(const Json&) { return false; }
bool gated_always(const Json&) { return true; }
// Publishing the family site, unless it is a dry run.
bool gated_unless_dry_run(const Json& args) { return !arg_bool(args, "dryRun"); }
// A change of who may open the site, when it is applied.
bool gated_when_applying(const Json& args) { return arg_bool(args, "apply"); }
// A search of an outside archive portal, when it is live.
bool gated_when_live(const Json& args) {
  const std::string* mode = arg_str(args, "mode");
  return mode != nullptr && *mode == "live";
}

// A request is matched against these names, in this order, before anything else of it is read.
constexpr std::array<EngineCommand, 45> kEngineCommands = {{
    {"project.new", map_project_new, gated_never, nullptr},
    {"project.list", map_project_list, gated_never, nullptr},
    {"intake.add", map_intake_add, gated_never, nullptr},
    {"intake.list", map_intake_list, gated_never, nullptr},
    {"intake.read", map_intake_read, gated_never, nullptr},
    {"truth.import", map_truth_import, gated_never, nullptr},
    {"truth.propose", map_truth_propose, gated_never, nullptr},
    {"truth.propose-candidate", map_truth_propose_candidate, gated_never, nullptr},
    {"truth.propose-person", map_truth_propose_person, gated_never, nullptr},
    {"truth.packets", map_truth_packets, gated_never, nullptr},
    {"truth.packet", map_truth_packet, gated_never, nullptr},
    {"truth.review", map_truth_review, gated_never, nullptr},
    {"truth.approve", map_truth_approve, gated_always, nullptr},
    {"truth.reject", map_truth_reject, gated_never, nullptr},
    {"truth.audit-exhibits", map_truth_audit_exhibits, gated_never, nullptr},
    {"share.build", map_share_build, gated_never, nullptr},
    {"share.deploy", map_share_deploy, gated_unless_dry_run, nullptr},
    {"share.accessPlan", map_share_access_plan, gated_when_applying, nullptr},
    {"share.accessStatus", map_share_access_status, gated_never, nullptr},
    {"share.cfCheck", map_share_cf_check, gated_never, nullptr},
    {"playbook.plan", map_playbook_plan, gated_never, nullptr},
    {"playbook.run", map_playbook_run, gated_never, nullptr},
    {"find.plan", map_find_plan, gated_never, nullptr},
    {"find.open", map_find_open, gated_never, nullptr},
    {"find.checklist", map_find_checklist, gated_never, nullptr},
    {"citizenship.checklist", map_citizenship_checklist, gated_never, nullptr},
    {"citizenship.pathways", map_citizenship_pathways, gated_never, nullptr},
    {"citizenship.auth_regimes", map_citizenship_auth_regimes, gated_never, nullptr},
    {"citizenship.status", map_citizenship_status, gated_never, nullptr},
    {"portal.run", map_portal_run, gated_when_live, nullptr},
    {"htr.submit", map_htr_submit, gated_never, nullptr},
    {"kg.provisional", map_kg_provisional, gated_never, nullptr},
    {"pipeline.run", map_pipeline_run, gated_never, enrich_pipeline_run},
    {"pipeline.status", map_pipeline_status, gated_never, nullptr},
    {"pipeline.retry", map_pipeline_retry, gated_never, nullptr},
    {"pipeline.match", map_pipeline_match, gated_never, nullptr},
    {"tint.annotate", map_tint_annotate, gated_never, nullptr},
    {"ai.pack", map_ai_pack, gated_never, nullptr},
    {"support.pack", map_support_pack, gated_never, nullptr},
    {"vault.view", map_vault_view, gated_never, nullptr},
    {"vault.secret.registry", map_vault_secret_registry, gated_never, nullptr},
    {"vault.secret.add", map_vault_secret_add, gated_never, nullptr},
    // The revealed value is shown exactly as the engine printed it: digits, "true" or "null"
    // must not turn into a number, a boolean or nothing.
    {"vault.secret.reveal", map_vault_secret_reveal, gated_always, nullptr, EngineOutput::text},
    {"audit.verify", map_audit_verify, gated_never, nullptr},
    {"wire.demo", map_wire_demo, gated_always, nullptr},
}};

static_assert(std::ranges::all_of(kEngineCommands,
                                  [](const EngineCommand& command) {
                                    return !command.name.empty() && command.map != nullptr && command.gated != nullptr;
                                  }),
              "every engine command has a name, a mapping and a gate");

constexpr auto kAllowListNames = [] {
  std::array<std::string_view, kEngineCommands.size()> names{};
  for (std::size_t i = 0; i < names.size(); ++i) names[i] = kEngineCommands[i].name;
  return names;
}();

// The names as engine_commands.json lists them, which the page's tests read too: a row added,
// dropped, renamed or moved here or there stops the build until both say the same.
constexpr std::string_view kListedNames[] = {OVIX_ENGINE_COMMAND_NAMES};
static_assert(std::ranges::equal(kAllowListNames, kListedNames),
              "the rows above must be exactly the names of engine_commands.json, in its order");

}  // namespace

std::span<const EngineCommand> engine_commands() { return kEngineCommands; }

const EngineCommand* find_engine_command(std::string_view name) {
  const auto found = std::ranges::find(kEngineCommands, name, &EngineCommand::name);
  return found == kEngineCommands.end() ? nullptr : &*found;
}

std::span<const std::string_view> engine_command_allow_list() { return kAllowListNames; }

}  // namespace ovix::engine
