#include "engine/router.hpp"

#include <fmt/format.h>

#include "checks/checks.hpp"
#include "engine/engine_commands.hpp"
#include "engine/router_internal.hpp"
#include "text.hpp"

namespace ovix::engine {
namespace route {

RouteError refuse(std::string message) { return RouteError{EngineErrorCode::validation, std::move(message)}; }

const std::string* arg_str(const Json& args, std::string_view key) {
  const Json* value = find_arg(args, key);
  return value != nullptr && value->is_string() ? value->get_ptr<const std::string*>() : nullptr;
}

bool arg_bool(const Json& args, std::string_view key) {
  const Json* value = find_arg(args, key);
  return value != nullptr && value->is_boolean() && value->get<bool>();
}

const std::string* RouteState::project_candidate() const {
  if (request_.project_id) return &*request_.project_id;
  return text("projectId", "project");
}

Checked<std::string> RouteState::project_id() const {
  const std::string* candidate = project_candidate();
  if (candidate == nullptr) return std::unexpected(refuse("projectId required"));
  if (auto valid = checks::validate_project_id(*candidate); !valid)
    return std::unexpected(refuse(std::move(valid.error())));
  return *candidate;
}

Fault RouteState::project_command(std::initializer_list<std::string_view> words,
                                  std::initializer_list<std::string_view> tail) {
  auto project = project_id();
  if (!project) return project.error();
  add(words);
  add({"--project", *project});
  add(tail);
  return {};
}

Fault check_safe_path(std::string_view path) {
  auto safe = checks::validate_safe_path(path);
  if (safe) return {};
  // The empty path and NUL are tested first; any later refusal is a parent-folder step.
  const bool traversal = !path.empty() && path.find('\0') == std::string_view::npos;
  return RouteError{traversal ? EngineErrorCode::path_traversal : EngineErrorCode::validation, std::move(safe.error())};
}

Fault check_id_arg(std::string_view value, std::string_view label) {
  if (value.empty()) return refuse(fmt::format("{} required", label));
  if (value.find("..") != std::string_view::npos || value.find_first_of("/\\") != std::string_view::npos) {
    return refuse(fmt::format("invalid {}", label));
  }
  const auto allowed = [](char c) { return is_ascii_letter(c) || is_ascii_digit(c) || c == '-' || c == '_'; };
  if (!std::all_of(value.begin(), value.end(), allowed)) return refuse(fmt::format("invalid {} charset", label));
  return {};
}

Fault check_positional(std::string_view value, std::string_view label) {
  if (value.starts_with('-')) return refuse(fmt::format("{} must not begin with a dash", label));
  return {};
}

Checked<std::string> check_sha256(std::string_view value) {
  const std::string_view trimmed = trim_unicode(value);
  if (trimmed.size() != 64) return std::unexpected(refuse("sha must be 64 hex characters"));
  const auto hex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); };
  if (!std::all_of(trimmed.begin(), trimmed.end(), hex)) return std::unexpected(refuse("sha must be hex"));
  return std::string(trimmed);
}

Checked<std::vector<std::string>> read_paths_arg(const RouteState& state) {
  const Json* list = state.raw("paths");
  if (list == nullptr) list = state.raw("files");
  if (list == nullptr) return std::unexpected(refuse("paths required"));
  if (!list->is_array()) return std::unexpected(refuse("paths must be an array of strings"));
  if (list->empty()) return std::unexpected(refuse("paths must be non-empty"));
  std::vector<std::string> paths;
  for (const Json& element : *list) {
    if (!element.is_string()) return std::unexpected(refuse("each path must be a string"));
    const auto& path = element.get_ref<const std::string&>();
    if (auto fault = check_safe_path(path)) return std::unexpected(std::move(*fault));
    // The paths are the command's positional values.
    if (auto fault = check_positional(path, "path")) return std::unexpected(std::move(*fault));
    paths.push_back(path);
  }
  return paths;
}

namespace {

// A value that travels as one line of the engine's standard input holds nothing that a
// line-splitting reader may take as a line end: line feed, carriage return, vertical tab, form
// feed, the separators 0x1C to 0x1E, next line (U+0085), line and paragraph separator (U+2028,
// U+2029); nor NUL.
bool is_one_line(std::string_view text) {
  if (text.find_first_of(std::string_view("\n\r\v\f\x1c\x1d\x1e\0", 8)) != std::string_view::npos) return false;
  for (std::string_view end : {"\u0085", "\u2028", "\u2029"}) {
    if (text.find(end) != std::string_view::npos) return false;
  }
  return true;
}

// Checks of the finished command line and of the values that go to the engine's standard input.
Fault final_checks(const RoutedRequest& routed) {
  // Each goes to the engine as one line.
  if (routed.passphrase && !is_one_line(*routed.passphrase)) {
    return refuse("passphrase must not contain a line break or NUL");
  }
  if (routed.secret_value && !is_one_line(*routed.secret_value)) {
    return refuse("secret value must not contain a line break or NUL");
  }
  const auto has = [&](auto pred) { return std::any_of(routed.argv.begin(), routed.argv.end(), pred); };
  if (has([](const std::string& arg) { return arg.find('\0') != std::string::npos; })) {
    return refuse("NUL in engine argument");
  }
  // An argument equal to a secret would stand in the engine's command line, which every local
  // user can read, and its redaction would point at it. No mapping writes the option words
  // either; an argument equal to one would have the engine look for a secret on its command line.
  if (routed.passphrase) {
    if (has([&](const std::string& arg) { return arg == *routed.passphrase; })) {
      return refuse("internal error: passphrase leaked into argv");
    }
    if (has([](const std::string& arg) { return arg == "--passphrase"; })) {
      return refuse("internal error: --passphrase flag in argv");
    }
  }
  if (routed.secret_value) {
    if (has([&](const std::string& arg) { return arg == *routed.secret_value; })) {
      return refuse("internal error: secret value leaked into argv");
    }
    if (has([](const std::string& arg) { return arg == "--value"; })) {
      return refuse("internal error: --value flag in argv");
    }
  }
  return {};
}

}  // namespace
}  // namespace route

std::expected<RoutedRequest, RouteError> route_engine_request(const OvixRequest& request) {
  using namespace route;
  const EngineCommand* command = find_engine_command(request.cmd);
  if (command == nullptr) {
    return std::unexpected(
        RouteError{EngineErrorCode::unknown_command, fmt::format("unknown command (fail closed): {}", request.cmd)});
  }

  RouteState state(request);
  if (request.vault_root) {
    if (auto fault = check_safe_path(*request.vault_root)) return std::unexpected(std::move(*fault));
    state.add({"--vault-root", *request.vault_root});
  }
  // Any command may carry the passphrase; it is fed to the engine and never written as an option.
  if (const std::string* passphrase = state.text("passphrase")) {
    state.routed().passphrase = *passphrase;
    state.routed().redaction_extras.emplace_back("<passphrase>");
  }
  if (auto fault = command->map(state)) return std::unexpected(std::move(*fault));
  if (auto fault = final_checks(state.routed())) return std::unexpected(std::move(*fault));
  state.routed().command = command;
  return state.take();
}

std::optional<RouteError> check_engine_arguments(const RoutedRequest& routed) { return route::final_checks(routed); }

bool requires_confirmation(std::string_view cmd, const Json& args) {
  const EngineCommand* command = find_engine_command(cmd);
  return command != nullptr && command->gated(args);
}

}  // namespace ovix::engine
