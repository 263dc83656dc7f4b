#pragma once
// The command line of the app: which host shows it and what it runs against.
//
//   quvessa [--headless] [--tour DIR [--tour-checks]] [--api-host URL] [--pic-host URL]
//           [--settings FILE] [--data-dir DIR] [--zoom N]
//
// --tour implies --headless: the app runs on the manual clock, walks the splash, the guide and
// every tab, writes a picture of each step into DIR and exits. --tour-checks also fails the
// tour for a screen left loading after a scene and, at the end, for a cache file that does
// not read back (the run against a failing or slow server), and reports each scene's longest
// main-thread step and the peak resident memory, failing on a figure past its goal
// (app/TourFigures.h; exit status 3 when that is all that failed). The host flags override the settings for this run only.

#include <optional>
#include <string>
#include <vector>

struct AppOptions {
    bool headless = false;
    bool tourChecks = false;
    std::string tourDir;
    std::string apiHost;
    std::string picHost;
    std::string settingsFile;
    std::string dataDir;
    double zoom = 0;

    // Nothing, with `error` set, for an unknown flag or a flag without its value.
    static std::optional<AppOptions> parse(const std::vector<std::string>& args, std::string* error);
    static const char* usage();

    // Settings overrides and the sandbox root. False, with `error` set, when the settings
    // file cannot be read.
    bool apply(std::string* error) const;
};
