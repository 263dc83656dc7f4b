#pragma once
// Caches that fontconfig, Pango and GLib keep for the whole process and never free, for the
// leak checker of every sanitized program (tests and fuzz targets).

inline constexpr char kQvsLeakSuppressions[] =
    "leak:libfontconfig.so\n"
    "leak:libpango-1.0.so\n"
    "leak:libpangoft2-1.0.so\n"
    "leak:libglib-2.0.so\n"
    "leak:libgobject-2.0.so\n"
    // D-Bus, which SDL's video start-up opens, keeps its connection data until exit.
    "leak:libdbus-1.so\n";
