// HTTPS downloads of the updater (libcurl), restricted to https:// also
// across redirects. Blocking; thread-safe (one easy handle per call).
#pragma once

#include <cstddef>
#include <string>

#include "store/result.h"

namespace solvane {

struct TransferOptions {
  // CA bundle to trust instead of the system's; tests only (empty: system).
  std::string ca_file;
};

// The body of a GET of `url`. Fails on a transport or TLS error, a status
// outside 200-299, a non-https address, or a body larger than `max_bytes`.
Result<std::string> https_get(const std::string& url, std::size_t max_bytes,
                              const TransferOptions& options);

}  // namespace solvane
