#pragma once
// Names of the notifications the application posts about its own life, as the phone names them.

namespace qvs {

// The system is short of memory: caches that can be rebuilt empty themselves.
inline constexpr char kApplicationDidReceiveMemoryWarningNotification[] = "UIApplicationDidReceiveMemoryWarningNotification";
inline constexpr char kApplicationDidFinishLaunchingNotification[] = "UIApplicationDidFinishLaunchingNotification";
inline constexpr char kApplicationDidBecomeActiveNotification[] = "UIApplicationDidBecomeActiveNotification";
inline constexpr char kApplicationWillResignActiveNotification[] = "UIApplicationWillResignActiveNotification";
inline constexpr char kApplicationDidEnterBackgroundNotification[] = "UIApplicationDidEnterBackgroundNotification";
inline constexpr char kApplicationWillEnterForegroundNotification[] = "UIApplicationWillEnterForegroundNotification";
inline constexpr char kApplicationWillTerminateNotification[] = "UIApplicationWillTerminateNotification";

}  // namespace qvs
