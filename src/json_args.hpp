#pragma once
// Reading of command arguments and argument records from the page's JSON.
// The texts follow one reader's conventions everywhere: "invalid type: {}, expected {}",
// "missing field `{}`", "duplicate field `{}`", "invalid length {}, expected {}".
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

#include "result.hpp"

namespace ovix {

using Json = nlohmann::json;

// How deep arrays and objects may nest in any JSON text that the application reads (engine
// output, vault files, the page's calls). Far above every real answer; it keeps every later
// copy or write of a parsed value, which recurses once per level, within a small stack.
inline constexpr int kMaxJsonDepth = 256;

// NOLINTNEXTLINE(bugprone-exception-escape): the finding is about the implicit members of Json.
struct ParsedJson {
  Json value;             // discarded when the text is not JSON
  bool too_deep = false;  // arrays or objects nested deeper than kMaxJsonDepth were left out
  bool ok() const { return !too_deep && !value.is_discarded(); }
};

// Parses JSON text without recursion. Arrays and objects deeper than kMaxJsonDepth are never
// built: they are left out of the value and reported by `too_deep`.
ParsedJson parse_json_text(std::string_view text);

// The value of JSON text that nests at most kMaxJsonDepth levels; nothing for other text.
std::optional<Json> parse_json(std::string_view text);

// "nested deeper than 256 levels"
std::string too_deep_text();

// The reader's description of a value found where another was expected:
// null, boolean `true`, integer `5`, floating point `1.5`, string "x", sequence, map.
std::string describe_json_value(const Json& value);

// "invalid type: {found}, expected {expected}"
std::string invalid_type(const Json& found, std::string_view expected);
// "missing field `{name}`"
std::string missing_field(std::string_view name);
// "duplicate field `{name}`"
std::string duplicate_field(std::string_view name);
// "invalid length {length}, expected {expected}"
std::string invalid_length(std::size_t length, std::string_view expected);

// Call-level texts of the dispatcher.
std::string command_not_found(std::string_view command);
std::string missing_required_key(std::string_view command, std::string_view key);
std::string invalid_args(std::string_view key, std::string_view command, std::string_view detail);

// A text field inside a record: a JSON string, or the type mismatch with "a string".
Result<std::string> read_text_value(const Json& value);
// An optional text field inside a record: null means not given.
Result<std::optional<std::string>> read_optional_text_value(const Json& value);

// Command arguments, looked up by key in the call's argument object.
Result<std::string> read_required_text_arg(const Json& args, std::string_view command, std::string_view key);
Result<std::optional<std::string>> read_optional_text_arg(const Json& args, std::string_view command,
                                                          std::string_view key);

// The value of a key in the call's argument object, or nullptr when absent.
const Json* find_arg(const Json& args, std::string_view key);

}  // namespace ovix
