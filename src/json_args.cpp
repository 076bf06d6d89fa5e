#include "json_args.hpp"

#include <fmt/format.h>

#include <vector>

namespace ovix {

namespace {

// Builds the value as the parser reads the text. The parser keeps no stack of its own calls, and
// neither does this builder: it holds the open arrays and objects in a list. A container that
// would open deeper than the limit becomes null, and everything inside it is passed over.
class BoundedBuilder final : public Json::json_sax_t {
 public:
  explicit BoundedBuilder(ParsedJson& out) : out_(out) {}

  bool null() override { return put(nullptr) != nullptr; }
  bool boolean(bool value) override { return put(value) != nullptr; }
  bool number_integer(number_integer_t value) override { return put(value) != nullptr; }
  bool number_unsigned(number_unsigned_t value) override { return put(value) != nullptr; }
  bool number_float(number_float_t value, const string_t&) override { return put(value) != nullptr; }
  bool string(string_t& value) override { return put(std::move(value)) != nullptr; }
  bool binary(binary_t& value) override { return put(Json::binary(std::move(value))) != nullptr; }
  bool start_object(std::size_t) override { return open(Json::object()); }
  bool start_array(std::size_t) override { return open(Json::array()); }
  bool end_object() override { return close(); }
  bool end_array() override { return close(); }
  bool key(string_t& name) override {
    if (skipped_ == 0) member_ = &open_.back()->get_ref<Json::object_t&>()[name];
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const Json::exception&) override { return false; }

 private:
  // Places a value where the text has it; nullptr while passing over a deep container.
  Json* put(Json value) {
    if (skipped_ > 0) return nullptr;
    if (open_.empty()) {
      out_.value = std::move(value);
      return &out_.value;
    }
    if (Json& parent = *open_.back(); parent.is_array()) {
      auto& elements = parent.get_ref<Json::array_t&>();
      elements.push_back(std::move(value));
      return &elements.back();
    }
    *member_ = std::move(value);
    return member_;
  }

  bool open(Json container) {
    if (skipped_ > 0) {
      ++skipped_;
    } else if (open_.size() >= static_cast<std::size_t>(kMaxJsonDepth)) {
      out_.too_deep = true;
      put(nullptr);
      skipped_ = 1;
    } else {
      open_.push_back(put(std::move(container)));
    }
    return true;
  }

  bool close() {
    if (skipped_ > 0) {
      --skipped_;
    } else {
      open_.pop_back();
    }
    return true;
  }

  ParsedJson& out_;
  std::vector<Json*> open_;  // an element's address stays put while it is the open one
  Json* member_ = nullptr;
  std::size_t skipped_ = 0;
};

}  // namespace

ParsedJson parse_json_text(std::string_view text) {
  ParsedJson parsed;
  BoundedBuilder builder(parsed);
  if (!Json::sax_parse(text, &builder)) parsed.value = Json(Json::value_t::discarded);
  return parsed;
}

std::optional<Json> parse_json(std::string_view text) {
  ParsedJson parsed = parse_json_text(text);
  if (!parsed.ok()) return std::nullopt;
  return std::move(parsed.value);
}

std::string too_deep_text() { return fmt::format("nested deeper than {} levels", kMaxJsonDepth); }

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
