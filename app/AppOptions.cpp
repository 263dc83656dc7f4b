/*
 * Takes the command line in two steps. parse() only fills a value and stops at the first argument
 * it cannot accept; apply() then writes that value into the shared settings and the sandbox root,
 * so it has to run before the code that reads them.
 */
#include "app/AppOptions.h"

#include <cstdlib>

#include <nlohmann/json.hpp>

#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Settings.h"

std::optional<AppOptions> AppOptions::parse(const std::vector<std::string>& args, std::string* error) {
    AppOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        if (flag == "--headless" || flag == "--tour-checks") {
            (flag == "--headless" ? options.headless : options.tourChecks) = true;
            continue;
        }
        // Picks the field that a text flag fills. It stays null for --zoom, which is converted to
        // a number below, and for an unknown flag.
        std::string* text = flag == "--tour"       ? &options.tourDir
                            : flag == "--api-host" ? &options.apiHost
                            : flag == "--pic-host" ? &options.picHost
                            : flag == "--settings" ? &options.settingsFile
                            : flag == "--data-dir" ? &options.dataDir
                                                   : nullptr;
        const bool isZoom = flag == "--zoom";
        if (!text && !isZoom) {
            if (error) *error = "unknown flag " + flag;
            return std::nullopt;
        }
        // An empty value counts as a missing one, because apply() reads an empty string as "flag
        // not given".
        if (i + 1 >= args.size() || args[i + 1].empty()) {
            if (error) *error = flag + " needs a value";
            return std::nullopt;
        }
        // Moves past the value as well, so that the loop does not take it for a flag.
        const std::string& value = args[++i];
        if (isZoom) {
            char* end = nullptr;
            options.zoom = std::strtod(value.c_str(), &end);
            // strtod stops at the first character it cannot use, so "2x" leaves end on the x and
            // is refused, while "1.5" is used up whole.
            if (!end || *end || options.zoom < 0) {
                if (error) *error = "--zoom needs a number of pixels per point";
                return std::nullopt;
            }
        } else {
            *text = value;
        }
    }
    // Checked after the loop, so the two flags may come in either order.
    if (options.tourChecks && options.tourDir.empty()) {
        if (error) *error = "--tour-checks goes with --tour";
        return std::nullopt;
    }
    if (!options.tourDir.empty()) options.headless = true;
    return options;
}

const char* AppOptions::usage() {
    return "usage: quvessa [--headless] [--tour DIR [--tour-checks]] [--api-host URL] [--pic-host URL] [--settings FILE]\n"
           "               [--data-dir DIR] [--zoom N]\n";
}

bool AppOptions::apply(std::string* error) const {
    auto& settings = qvs::Settings::shared();
    // The file comes first so that the host flags set below win over it. If it cannot be read,
    // nothing further is applied.
    if (!settingsFile.empty() && !settings.loadOverrides(settingsFile)) {
        if (error) *error = "cannot read the settings file " + settingsFile;
        return false;
    }
    if (!apiHost.empty()) settings.set("apiHost", apiHost);
    if (!picHost.empty()) settings.set("picHost", picHost);
    if (!dataDir.empty()) qvs::Sandbox::setRoot(dataDir);
    return true;
}
