/*
 * Gives the installation its UUID. A read takes the mutex, answers the stored entry when it has
 * the shape of a UUID, and otherwise makes one and tries to store it. registerComponent() hands
 * the device a callback into the same read, so both ways share one lock and one entry.
 */
#include "basicframework/device/QVSDeviceIdentifier.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <mutex>
#include <random>

#include "basicframework/device/QVSSystemInfo.h"
#include "platform/foundation/CredentialStore.h"
#include "platform/foundation/Device.h"

namespace {
std::mutex& identifierMutex() {
    // Left on the heap for good, so a read during static destruction still finds a live mutex.
    static std::mutex* mutex = new std::mutex;
    return *mutex;
}

// Checks the shape alone, in either letter case; the version digit is not looked at.
bool looksLikeUUID(const std::string& text) {
    if (text.size() != 36) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash != (text[i] == '-')) return false;
        if (!dash && !std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
    }
    return true;
}
}  // namespace

void QVSDeviceIdentifier::registerComponent() {
    qvs::Device::current().registerIdentifierProvider(QVSSystemInfo::kDeviceIdentifierComponent,
                                                      [] { return identifier(); });
}

std::string QVSDeviceIdentifier::identifier() {
    std::lock_guard<std::mutex> lock(identifierMutex());
    auto& store = qvs::CredentialStore::shared();
    // A damaged entry is replaced rather than sent to the server.
    if (auto stored = store.get(kCredentialName); stored && looksLikeUUID(*stored)) return *stored;
    // Kept while storing fails, so that repeated reads in one process answer the same UUID.
    static std::string unsaved;
    if (unsaved.empty()) unsaved = makeUUID();
    if (store.set(kCredentialName, unsaved)) {
        std::string made = unsaved;
        unsaved.clear();
        return made;
    }
    return unsaved;
}

std::string QVSDeviceIdentifier::makeUUID() {
    std::random_device device;
    std::array<unsigned char, 16> bytes{};
    for (auto& byte : bytes) byte = static_cast<unsigned char>(device() & 0xFF);
    // Version and variant bits: 0xAB becomes 0x4B here, and 0xFF becomes 0xBF in the next line.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
    // 32 digits, 4 dashes and the closing zero.
    char text[37];
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", bytes[0],
                  bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9], bytes[10],
                  bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return text;
}
