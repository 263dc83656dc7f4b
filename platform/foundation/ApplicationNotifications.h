#pragma once
// Names of the notifications the application posts about its own life, as the phone names them.

namespace qvs {

// The system is short of memory: caches that can be rebuilt empty themselves.
inline constexpr char kApplicationDidReceiveMemoryWarningNotification[] = "UIApplicationDidReceiveMemoryWarningNotification";

}  // namespace qvs
