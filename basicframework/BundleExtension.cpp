/*
 * Finds resources through the bundle's path lookup and loads them whole, either as raw bytes or as
 * a picture. A failed lookup or load ends in an empty result.
 */
#include "basicframework/BundleExtension.h"

#include <fstream>
#include <iterator>

#include "platform/foundation/Bundle.h"
#include "platform/graphics/Image.h"

namespace BundleExtension {

std::optional<std::vector<std::uint8_t>> data(const qvs::Bundle& bundle, std::string_view name)
{
    auto path = bundle.pathForResource(name, "");
    if (!path)
        return std::nullopt;
    std::ifstream file(*path, std::ios::binary);
    if (!file)
        return std::nullopt;
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Reaching the end of the file is normal here; only a real read error sets bad().
    if (file.bad())
        return std::nullopt;
    return bytes;
}

std::shared_ptr<const qvs::Image> image(const qvs::Bundle& bundle, std::string_view name)
{
    auto dot = name.rfind('.');
    // Both a stem and an extension are needed, so "icon", ".png" and "icon." are all turned away.
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size())
        return nullptr;
    std::string stem(name.substr(0, dot));
    std::string_view extension = name.substr(dot + 1);
    if (auto path = bundle.pathForResource(stem + "@2x", extension)) {
        // A double-resolution file that exists but does not load falls through to the plain one.
        if (auto picture = qvs::Image::fromFile(*path, 2))
            return picture;
    }
    if (auto path = bundle.pathForResource(stem, extension))
        return qvs::Image::fromFile(*path, 1);
    return nullptr;
}

}  // namespace BundleExtension
