#pragma once
// Web addresses read against the page they appear on, as a browser reads an href or a src.

#include <string>
#include <string_view>

namespace qvs {

// `reference` read against the absolute `base`: absolute addresses stay, "//host/x" takes the
// base's scheme, "/x" its host, "?q" its path, "#f" the whole base, and other relative paths
// its directory, with "." and ".." segments resolved. Surrounding spaces are dropped.
std::string resolveUrl(std::string_view base, std::string_view reference);

}  // namespace qvs
