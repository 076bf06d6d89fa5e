#include "engine/request.hpp"

#include <array>

namespace ovix::engine {
namespace {

constexpr std::string_view kRecordName = "struct OvixRequest";
constexpr std::size_t kFieldCount = 4;

// The four fields, read one value at a time in either form.
Result<void> read_cmd(OvixRequest& request, const Json& value) {
  auto text = read_text_value(value);
  if (!text) return fail(std::move(text.error()));
  request.cmd = std::move(*text);
  return {};
}

Result<void> read_project_id(OvixRequest& request, const Json& value) {
  auto text = read_optional_text_value(value);
  if (!text) return fail(std::move(text.error()));
  request.project_id = std::move(*text);
  return {};
}

Result<void> read_args(OvixRequest& request, const Json& value) {
  if (!value.is_object()) return fail(invalid_type(value, "a map"));
  request.args = value;
  return {};
}

Result<void> read_vault_root(OvixRequest& request, const Json& value) {
  auto text = read_optional_text_value(value);
  if (!text) return fail(std::move(text.error()));
  request.vault_root = std::move(*text);
  return {};
}

struct Field {
  std::string_view key;
  Result<void> (*read)(OvixRequest&, const Json&);
};

// In declared order, which is also the order of the array form.
constexpr std::array<Field, kFieldCount> kFields = {{
    {"cmd", read_cmd},
    {"projectId", read_project_id},
    {"args", read_args},
    {"vaultRoot", read_vault_root},
}};

Result<OvixRequest> read_map(const Json& object) {
  OvixRequest request;
  std::array<bool, kFieldCount> seen{};
  // The object keeps its keys in ascending byte order, so the first failing member in that order
  // is the one reported.
  for (const auto& [key, value] : object.items()) {
    for (std::size_t i = 0; i < kFieldCount; ++i) {
      if (key != kFields[i].key) continue;
      if (seen[i]) return fail(duplicate_field(key));
      seen[i] = true;
      if (auto read = kFields[i].read(request, value); !read) return fail(std::move(read.error()));
    }
  }
  if (!seen[0]) return fail(missing_field("cmd"));
  return request;
}

Result<OvixRequest> read_seq(const Json& array) {
  if (array.empty()) return fail(invalid_length(0, "struct OvixRequest with 4 elements"));
  OvixRequest request;
  for (std::size_t i = 0; i < kFieldCount && i < array.size(); ++i) {
    if (auto read = kFields[i].read(request, array[i]); !read) return fail(std::move(read.error()));
  }
  if (array.size() > kFieldCount) return fail(invalid_length(array.size(), "fewer elements in array"));
  return request;
}

}  // namespace

Result<OvixRequest> read_ovix_request(const Json& value) {
  if (value.is_object()) return read_map(value);
  if (value.is_array()) return read_seq(value);
  return fail(invalid_type(value, kRecordName));
}

}  // namespace ovix::engine
