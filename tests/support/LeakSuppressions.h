#pragma once
// What the leak checker of every sanitized program (tests and fuzz targets) lets pass: the
// caches fontconfig keeps for the whole process and never frees. Pango and GLib are not named,
// so that a Pango object the app forgets to release is reported.

inline constexpr char kQvsLeakSuppressions[] =
    "leak:libfontconfig.so\n"
    // D-Bus, which SDL's video start-up opens, keeps its connection data until exit.
    "leak:libdbus-1.so\n";
