#pragma once
// Questions about the device, its system and the application package, and the backup
// exclusion mark on files. The identifier, model and system version make up the User-Agent
// of both request engines.

#include <optional>
#include <string>

#include "platform/graphics/Geometry.h"

class QVSSystemInfo {
public:
    // Name under which the per-device identifier component is looked up.
    static constexpr const char* kDeviceIdentifierComponent = "QVSDeviceIdentifier";

    // Nothing when no identifier component is present.
    static std::optional<std::string> deviceUUID();
    static std::string deviceModel();
    // System name and version, "%@ %@".
    static std::string OSVersion();
    static std::string appVersion();
    // Read on the first call and kept for the process.
    static std::string appIdentifier();

    static bool isDevicePhone();
    static bool isDevicePad();
    // `pixels` matches the main screen's current mode in either orientation.
    static bool isScreenSize(qvs::Size pixels);
    static bool isPhone35();
    static bool isPhoneRetina35();
    static bool isPhoneRetina4();
    static bool isPhone();
    static bool isPad();
    static bool isPadRetina();

    static bool isOSVersion_4();
    static bool isOSVersion_4_1();
    static bool isOSVersion_4_2();
    static bool isOSVersion_5();
    static bool isOSVersion_5_0();
    static bool isOSVersion_6();
    static bool isOSVersion_7();
    // The leading integer of the system version.
    static int SystemVerson();
    // The system version, compared as text with "7.0", is not smaller.
    static bool isSupportDT();

    static bool addSkipBackupAttributeToItemAtPath(const std::string& path);
    // A file URL ("file:///...") or a plain path.
    static bool addSkipBackupAttributeToItemAtURL(const std::string& url);
};
