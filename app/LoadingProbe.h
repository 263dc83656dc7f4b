#pragma once
// What a screen shows while it waits for a reply: a spinning wheel, the page loading box, a
// list's refreshing header or loading row, a "加载中" text, the status bar's network wheel. The
// tour asks for it after each scene, once every reply has had time to come back: a screen
// that still shows one would wait for ever.

#include <string>
#include <vector>

namespace qvs {
class View;
}

// One line per loading indicator visible under `root` (hidden views and their subviews, and
// fully transparent ones, do not count); empty when the screen is at rest.
std::vector<std::string> visibleLoadingIndicators(const qvs::View& root);

// The same over every window of the application, with its network activity indicator.
std::vector<std::string> appLoadingIndicators();
