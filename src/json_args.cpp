#include "json_args.hpp"

#include <fmt/format.h>

namespace ovix {

std::string describe_json_value(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return fmt::format("boolean `{}`", value.get<bool>() ? "true" : "false");
    case Json::value_t::number_integer: return fmt::format("integer `{}`", value.get<std::int64_t>());
    case Json::value_t::number_unsigned: return fmt::format("integer `{}`", value.get<std::uint64_t>());
    case Json::value_t::number_float: return fmt::format("floating point `{}`", value.dump());
    case Json::value_t::string: return fmt::format("string {}", value.dump());
    case Json::value_t::array: return "sequence";
    case Json::value_t::object: return "map";
    case Json::value_t::binary: return "byte array";
    case Json::value_t::discarded: break;
  }
  return "unit value";
}

std::string invalid_type(const Json& found, std::string_view expected) {
  return fmt::format("invalid type: {}, expected {}", describe_json_value(found), expected);
}

std::string missing_field(std::string_view name) { return fmt::format("missing field `{}`", name); }

std::string duplicate_field(std::string_view name) { return fmt::format("duplicate field `{}`", name); }

std::string invalid_length(std::size_t length, std::string_view expected) {
  return fmt::format("invalid length {}, expected {}", length, expected);
}

std::string command_not_found(std::string_view command) { return fmt::format("Command {} not found", command); }

std::string missing_required_key(std::string_view command, std::string_view key) {
  return fmt::format("command {} missing required key {}", command, key);
}

std::string invalid_args(std::string_view key, std::string_view command, std::string_view detail) {
  return fmt::format("invalid args `{}` for command `{}`: {}", key, command, detail);
}

Result<std::string> read_text_value(const Json& value) {
  if (!value.is_string()) return fail(invalid_type(value, "a string"));
  return value.get<std::string>();
}

Result<std::optional<std::string>> read_optional_text_value(const Json& value) {
  if (value.is_null()) return std::optional<std::string>{};
  if (!value.is_string()) return fail(invalid_type(value, "a string"));
  return std::optional<std::string>{value.get<std::string>()};
}

const Json* find_arg(const Json& args, std::string_view key) {
  if (!args.is_object()) return nullptr;
  auto it = args.find(key);
  return it == args.end() ? nullptr : &*it;
}

Result<std::string> read_required_text_arg(const Json& args, std::string_view command, std::string_view key) {
  const Json* value = find_arg(args, key);
  if (value == nullptr) return fail(missing_required_key(command, key));
  auto text = read_text_value(*value);
  if (!text) return fail(invalid_args(key, command, text.error()));
  return text;
}

Result<std::optional<std::string>> read_optional_text_arg(const Json& args, std::string_view command,
                                                          std::string_view key) {
  const Json* value = find_arg(args, key);
  if (value == nullptr) return std::optional<std::string>{};
  auto text = read_optional_text_value(*value);
  if (!text) return fail(invalid_args(key, command, text.error()));
  return text;
}

}  // namespace ovix
