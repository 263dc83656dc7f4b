#pragma once
// The per-device identifier component that QVSSystemInfo::deviceUUID() looks up by name: an
// identifier made once per installation (a random UUID) and kept in the protected credential
// store, so every installation sends its own User-Agent and SMS device code.

#include <string>

class QVSDeviceIdentifier {
public:
    // The credential store's name for the identifier.
    static constexpr char kCredentialName[] = "QVSDeviceIdentifier";

    // Registers the component under QVSSystemInfo::kDeviceIdentifierComponent. Calling it again
    // changes nothing.
    static void registerComponent();
    // The stored identifier, made and stored first when there is none. When it cannot be
    // stored, the one made is still answered and tried again on the next read.
    static std::string identifier();
    // A new random version-4 UUID, upper-case "XXXXXXXX-XXXX-4XXX-YXXX-XXXXXXXXXXXX".
    static std::string makeUUID();
};
