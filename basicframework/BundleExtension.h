#pragma once
// Reading package resources directly from a bundle's resource folder.

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace qvs {
class Bundle;
class Image;
}

namespace BundleExtension {

// The contents of the file of that name in the resource folder; nothing when it cannot be read.
std::optional<std::vector<std::uint8_t>> data(const qvs::Bundle& bundle, std::string_view name);
// The picture of that name ("icon.png"), preferring its double-resolution file
// ("icon@2x.png", at scale 2); nothing when neither loads or the name has no extension.
std::shared_ptr<const qvs::Image> image(const qvs::Bundle& bundle, std::string_view name);

}  // namespace BundleExtension
