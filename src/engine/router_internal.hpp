#pragma once
// The pieces shared by the router frame and the command mappings: the routing state with its
// argument readers, the shared validators, and one mapping per allowed command.
#include <algorithm>
#include <array>
#include <expected>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/router.hpp"

namespace ovix::engine::route {

// A mapping step either goes on (nullopt) or ends the request with its error.
using Fault = std::optional<RouteError>;
template <class T>
using Checked = std::expected<T, RouteError>;

// A refusal of kind "validation"; every refusal but the allow-list and parent-folder steps.
RouteError refuse(std::string message);

// Argument readers over the request's `args`. Keys match byte for byte.
// A JSON string under the key (the empty string included), else nullptr.
const std::string* arg_str(const Json& args, std::string_view key);
// True only for the JSON boolean true.
bool arg_bool(const Json& args, std::string_view key);

// The request being routed and the engine command line built so far.
class RouteState {
 public:
  explicit RouteState(const OvixRequest& request) : request_(request) {}

  const OvixRequest& request() const { return request_; }
  RoutedRequest& routed() { return routed_; }
  RoutedRequest take() { return std::move(routed_); }

  void add(std::string_view element) { routed_.argv.emplace_back(element); }
  void add(std::initializer_list<std::string_view> elements) {
    for (std::string_view element : elements) add(element);
  }

  const std::string* text(std::string_view key) const { return arg_str(request_.args, key); }
  // The primary key, and only when it gives no text, the alias.
  const std::string* text(std::string_view key, std::string_view alias) const {
    const std::string* value = text(key);
    return value != nullptr ? value : text(alias);
  }
  bool flag(std::string_view key) const { return arg_bool(request_.args, key); }
  bool flag(std::string_view key, std::string_view alias) const { return flag(key) || flag(alias); }
  // The stored value whatever its type (a stored null counts), else nullptr.
  const Json* raw(std::string_view key) const { return find_arg(request_.args, key); }

  // The request's `projectId` member when present, else args "projectId", then "project";
  // nullptr when none is given. Not yet checked.
  const std::string* project_candidate() const;
  // The checked project id: "projectId required" or the project-id check's text.
  Checked<std::string> project_id() const;
  // Checks the project id, then writes the command words, "--project" and the id, and the tail.
  Fault project_command(std::initializer_list<std::string_view> words,
                        std::initializer_list<std::string_view> tail = {});

 private:
  const OvixRequest& request_;
  RoutedRequest routed_;
};

// The shared validators. Each error text is final; messages quote the value as sent.
Fault check_safe_path(std::string_view path);
Fault check_id_arg(std::string_view value, std::string_view label);
// A value placed where the engine expects a positional value must not read as an option.
Fault check_positional(std::string_view value, std::string_view label);
// Trimmed of white space, 64 hex digits of either case; answers the trimmed text.
Checked<std::string> check_sha256(std::string_view value);
// The file list of intake.add: "paths", else "files"; a non-empty list of safe paths.
Checked<std::vector<std::string>> read_paths_arg(const RouteState& state);

template <std::size_t N>
bool one_of(const std::array<std::string_view, N>& set, std::string_view value) {
  return std::find(set.begin(), set.end(), value) != set.end();
}

using Mapping = Fault (*)(RouteState&);

// Project, intake, truth, find, playbook, annotation, pack, vault, audit and demonstration
// commands (mappings_core.cpp).
Fault map_project_new(RouteState&);
Fault map_project_list(RouteState&);
Fault map_intake_add(RouteState&);
Fault map_intake_list(RouteState&);
Fault map_intake_read(RouteState&);
Fault map_truth_import(RouteState&);
Fault map_truth_propose(RouteState&);
Fault map_truth_propose_candidate(RouteState&);
Fault map_truth_propose_person(RouteState&);
Fault map_truth_packets(RouteState&);
Fault map_truth_packet(RouteState&);
Fault map_truth_review(RouteState&);
Fault map_truth_approve(RouteState&);
Fault map_truth_reject(RouteState&);
Fault map_truth_audit_exhibits(RouteState&);
Fault map_playbook_plan(RouteState&);
Fault map_playbook_run(RouteState&);
Fault map_find_plan(RouteState&);
Fault map_find_open(RouteState&);
Fault map_find_checklist(RouteState&);
Fault map_tint_annotate(RouteState&);
Fault map_ai_pack(RouteState&);
Fault map_support_pack(RouteState&);
Fault map_vault_view(RouteState&);
Fault map_vault_secret_registry(RouteState&);
Fault map_vault_secret_add(RouteState&);
Fault map_vault_secret_reveal(RouteState&);
Fault map_audit_verify(RouteState&);
Fault map_wire_demo(RouteState&);

// Share, citizenship, portal, handwriting, knowledge-graph and pipeline commands
// (mappings_share.cpp).
Fault map_share_build(RouteState&);
Fault map_share_deploy(RouteState&);
Fault map_share_access_plan(RouteState&);
Fault map_share_access_status(RouteState&);
Fault map_share_cf_check(RouteState&);
Fault map_citizenship_checklist(RouteState&);
Fault map_citizenship_pathways(RouteState&);
Fault map_citizenship_auth_regimes(RouteState&);
Fault map_citizenship_status(RouteState&);
Fault map_portal_run(RouteState&);
Fault map_htr_submit(RouteState&);
Fault map_kg_provisional(RouteState&);
Fault map_pipeline_run(RouteState&);
Fault map_pipeline_status(RouteState&);
Fault map_pipeline_retry(RouteState&);
Fault map_pipeline_match(RouteState&);

}  // namespace ovix::engine::route
