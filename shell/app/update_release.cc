#include "shell/app/update_release.h"

#include <optional>

namespace solvane {

Result<SignedRelease> parse_trusted_comment(std::string_view comment) {
  std::optional<std::string> version, file;
  while (true) {
    const std::size_t tab = comment.find('\t');
    const std::string_view field = comment.substr(0, tab);
    for (auto [name, value] : {std::pair{std::string_view("version:"), &version},
                               std::pair{std::string_view("file:"), &file}}) {
      if (!field.starts_with(name)) continue;
      if (*value) return error("the trusted comment names its " + std::string(name) + " twice");
      *value = std::string(field.substr(name.size()));
    }
    if (tab == std::string_view::npos) break;
    comment.remove_prefix(tab + 1);
  }
  if (!version) return error("the trusted comment names no version");
  if (!file) return error("the trusted comment names no file");
  return SignedRelease{std::move(*version), std::move(*file)};
}

std::string package_file_name(std::string_view url) {
  url = url.substr(0, url.find_first_of("?#"));
  const std::size_t slash = url.rfind('/');
  return std::string(slash == std::string_view::npos ? url : url.substr(slash + 1));
}

Status check_signed_release(std::string_view trusted_comment, std::string_view version,
                            std::string_view url) {
  Result<SignedRelease> release = parse_trusted_comment(trusted_comment);
  if (!release.ok()) return std::move(release).take_error();
  if (release->version != version) {
    return error("the package is signed as version " + release->version + ", offered as " +
                 std::string(version));
  }
  const std::string file = package_file_name(url);
  if (file.empty() || release->file != file) {
    return error("the package is signed as file " + release->file + ", offered as " + file);
  }
  return {};
}

}  // namespace solvane
