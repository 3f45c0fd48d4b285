// What the trusted comment of an update's signature says about the package.
//
// The trusted comment is signed with the package, so it ties the package to
// the release the manifest offers. It is a list of "name:value" fields
// separated by tabs, as minisign writes its own default comment
// ("timestamp:…<tab>file:…"); an update package's comment holds exactly one
// "version:" field (the release's version) and one "file:" field (the last
// segment of the package address's path). Other fields are ignored.
// Thread-safe: pure functions.
#pragma once

#include <string>
#include <string_view>

#include "store/result.h"

namespace solvane {

struct SignedRelease {
  std::string version;
  std::string file;
};

// The version and file fields; fails when either is missing or given twice.
Result<SignedRelease> parse_trusted_comment(std::string_view comment);

// The last segment of the path of `url`, without its query and fragment.
std::string package_file_name(std::string_view url);

// Succeeds when the verified trusted comment names exactly `version` and the
// file that `url` downloads.
Status check_signed_release(std::string_view trusted_comment, std::string_view version,
                            std::string_view url);

}  // namespace solvane
