/*
 * Answers questions about the device by reading the current Device or the main Bundle, with the
 * application identifier alone being cached. The model tests search the model's name, the screen
 * tests compare pixel sizes through isScreenSize(), and the version tests work on the version's
 * text. The backup mark builds on those version tests to choose how a file is marked.
 */
#include "basicframework/device/QVSSystemInfo.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Device.h"

namespace {

// Both texts are taken by value, as they are lowered in place. The unsigned char parameter keeps a
// negative char from reaching tolower(), where it would be undefined.
bool containsIgnoringCase(std::string text, std::string part) {
    auto lower = [](std::string& s) {
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    };
    lower(text);
    lower(part);
    return text.find(part) != std::string::npos;
}

// The dot in a prefix ends the major number: "4." matches "4.3.5" but not "40.1".
bool versionBeginsWith(const char* prefix) {
    return qvs::Device::current().systemVersion().starts_with(prefix);
}

}  // namespace

std::optional<std::string> QVSSystemInfo::deviceUUID() {
    return qvs::Device::current().identifier(kDeviceIdentifierComponent);
}

std::string QVSSystemInfo::deviceModel() { return qvs::Device::current().model(); }

std::string QVSSystemInfo::OSVersion() {
    const auto& device = qvs::Device::current();
    return device.systemName() + " " + device.systemVersion();
}

std::string QVSSystemInfo::appVersion() {
    auto& bundle = qvs::Bundle::main();
    // The build version comes first; the short version stands in only when that is empty.
    std::string version = bundle.infoString("CFBundleVersion");
    return version.empty() ? bundle.infoString("CFBundleShortVersionString") : version;
}

std::string QVSSystemInfo::appIdentifier() {
    static const std::string identifier = qvs::Bundle::main().infoString("CFBundleIdentifier");
    return identifier;
}

bool QVSSystemInfo::isDevicePhone() {
    std::string model = deviceModel();
    return containsIgnoringCase(model, "iPhone") || containsIgnoringCase(model, "iPod") ||
           containsIgnoringCase(model, "iTouch");
}

bool QVSSystemInfo::isDevicePad() { return containsIgnoringCase(deviceModel(), "iPad"); }

bool QVSSystemInfo::isScreenSize(qvs::Size pixels) {
    auto mode = qvs::Device::current().screenMode();
    // Without a current mode no size matches, so the screen tests built on this answer false.
    if (!mode) return false;
    return (mode->width == pixels.width && mode->height == pixels.height) ||
           (mode->width == pixels.height && mode->height == pixels.width);
}

bool QVSSystemInfo::isPhone35() { return isScreenSize({320, 480}); }
bool QVSSystemInfo::isPhoneRetina35() { return isScreenSize({640, 960}); }
bool QVSSystemInfo::isPhoneRetina4() { return isScreenSize({640, 1136}); }
bool QVSSystemInfo::isPhone() { return isPhone35() || isPhoneRetina35() || isPhoneRetina4(); }
bool QVSSystemInfo::isPad() { return isScreenSize({768, 1024}); }
bool QVSSystemInfo::isPadRetina() { return isScreenSize({1536, 2048}); }

bool QVSSystemInfo::isOSVersion_4() { return versionBeginsWith("4."); }
bool QVSSystemInfo::isOSVersion_4_1() { return versionBeginsWith("4.1"); }
bool QVSSystemInfo::isOSVersion_4_2() { return versionBeginsWith("4.2"); }
bool QVSSystemInfo::isOSVersion_5() { return versionBeginsWith("5."); }
bool QVSSystemInfo::isOSVersion_5_0() { return versionBeginsWith("5.0"); }
bool QVSSystemInfo::isOSVersion_6() { return versionBeginsWith("6."); }
bool QVSSystemInfo::isOSVersion_7() { return versionBeginsWith("7."); }

// Stops at the first character that is not a digit: "6.1.3" gives 6, and a text without a leading
// number gives 0.
int QVSSystemInfo::SystemVerson() { return std::atoi(qvs::Device::current().systemVersion().c_str()); }

bool QVSSystemInfo::isSupportDT() { return qvs::Device::current().systemVersion().compare("7.0") >= 0; }

bool QVSSystemInfo::addSkipBackupAttributeToItemAtPath(const std::string& path) {
    std::error_code error;
    // The error_code form does not throw for a failed lookup; a path that cannot be checked counts
    // as absent.
    if (!std::filesystem::exists(path, error)) return false;
    // Asked before isOSVersion_5(), which "5.0.1" would match as well.
    if (isOSVersion_5_0()) return qvs::Device::setExtendedAttribute(path, "com.apple.MobileBackup", "\x01");
    if (isOSVersion_5() || isOSVersion_6() || isOSVersion_7()) return qvs::Device::setExcludedFromBackup(path);
    return false;
}

bool QVSSystemInfo::addSkipBackupAttributeToItemAtURL(const std::string& url) {
    constexpr std::string_view scheme = "file://";
    std::string_view path = url;
    if (path.starts_with(scheme)) path.remove_prefix(scheme.size());
    return addSkipBackupAttributeToItemAtPath(std::string(path));
}
