#include "services/pick_files.hpp"

#include <array>
#include <fmt/format.h>

#include "checks/checks.hpp"
#include "text.hpp"

namespace ovix::services {
namespace {

constexpr const char* kDefaultTitle = "Add files to Ovix inbox";

// A record in object form ({"a": .., "b": ..}) or array form ([a, b]): the two field values in
// declaration order, each nullptr when its key is absent. Keys not listed are ignored.
Result<std::array<const Json*, 2>> record_fields(const Json& value, std::string_view record, std::string_view first,
                                                 std::string_view second) {
  if (value.is_object()) {
    const auto lookup = [&](std::string_view key) -> const Json* {
      const auto found = value.find(key);
      return found == value.end() ? nullptr : &*found;
    };
    return std::array<const Json*, 2>{lookup(first), lookup(second)};
  }
  if (value.is_array()) {
    if (value.size() < 2) return fail(invalid_length(value.size(), fmt::format("struct {} with 2 elements", record)));
    if (value.size() > 2) return fail(invalid_length(value.size(), "fewer elements in array"));
    return std::array<const Json*, 2>{&value[0], &value[1]};
  }
  return fail(invalid_type(value, fmt::format("struct {}", record)));
}

Result<std::vector<std::string>> read_text_list(const Json& value) {
  if (!value.is_array()) return fail(invalid_type(value, "a sequence"));
  std::vector<std::string> texts;
  for (const auto& element : value) {
    auto text = read_text_value(element);
    if (!text) return fail(std::move(text.error()));
    texts.push_back(std::move(*text));
  }
  return texts;
}

Result<PickFilesFilter> read_pick_files_filter(const Json& value) {
  auto fields = record_fields(value, "PickFilesFilter", "name", "extensions");
  if (!fields) return fail(std::move(fields.error()));
  const auto [name_value, extensions_value] = *fields;
  if (name_value == nullptr) return fail(missing_field("name"));
  auto name = read_text_value(*name_value);
  if (!name) return fail(std::move(name.error()));
  if (extensions_value == nullptr) return fail(missing_field("extensions"));
  auto extensions = read_text_list(*extensions_value);
  if (!extensions) return fail(std::move(extensions.error()));
  return PickFilesFilter{std::move(*name), std::move(*extensions)};
}

Result<std::optional<std::vector<PickFilesFilter>>> read_filters(const Json* value) {
  if (value == nullptr || value->is_null()) return std::optional<std::vector<PickFilesFilter>>{};
  if (!value->is_array()) return fail(invalid_type(*value, "a sequence"));
  std::vector<PickFilesFilter> filters;
  for (const auto& element : *value) {
    auto filter = read_pick_files_filter(element);
    if (!filter) return fail(std::move(filter.error()));
    filters.push_back(std::move(*filter));
  }
  return std::optional<std::vector<PickFilesFilter>>{std::move(filters)};
}

}  // namespace

Result<PickFilesOpts> read_pick_files_opts(const Json& value) {
  auto fields = record_fields(value, "PickFilesOpts", "title", "filters");
  if (!fields) return fail(std::move(fields.error()));
  const auto [title_value, filters_value] = *fields;
  PickFilesOpts opts;
  if (title_value != nullptr) {
    auto title = read_optional_text_value(*title_value);
    if (!title) return fail(std::move(title.error()));
    opts.title = std::move(*title);
  }
  auto filters = read_filters(filters_value);
  if (!filters) return fail(std::move(filters.error()));
  opts.filters = std::move(*filters);
  return opts;
}

Result<std::vector<std::string>> ovix_pick_files(DesktopHost& host, std::optional<PickFilesOpts> opts) {
  const std::string title = opts && opts->title ? *opts->title : kDefaultTitle;
  std::vector<PickFilesFilter> filters;
  if (opts && opts->filters) {
    for (auto& filter : *opts->filters) {
      if (!filter.extensions.empty()) filters.push_back(std::move(filter));
    }
  }
  auto chosen = host.pick_files(title, filters);
  if (!chosen) return fail(fmt::format("invalid file path: {}", chosen.error()));
  std::vector<std::string> paths;
  if (!*chosen) return paths;
  for (const auto& entry : **chosen) {
    std::string path = utf8_lossy(entry);
    if (auto safe = checks::validate_safe_path(path); !safe) return fail(std::move(safe.error()));
    paths.push_back(std::move(path));
  }
  return paths;
}

}  // namespace ovix::services
