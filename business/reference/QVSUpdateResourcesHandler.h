#pragma once
// Starts the launch-time checks of the reference catalogues.

#include <nlohmann/json_fwd.hpp>

// The name postUpdate() posts under.
inline constexpr char QVSUpdateResourcesNotification[] = "1.0.0";

class QVSUpdateResourcesHandler {
public:
    static QVSUpdateResourcesHandler& defaultHandler();

    // Asks for the item catalogue, then for the titles catalogue; returns at once.
    void updateResources();
    // Posts QVSUpdateResourcesNotification with the object.
    void postUpdate(const nlohmann::json& object);

private:
    QVSUpdateResourcesHandler() = default;
};
