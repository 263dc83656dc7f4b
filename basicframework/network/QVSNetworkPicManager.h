#pragma once
// Owner of the picture host's request engine, used by the photo upload.

#include <memory>

#include "basicframework/network/QVSNetworkManager.h"

class QVSNetworkPicManager : public QVSNetworkManager {
public:
    static QVSNetworkPicManager& defaultManager();

    QVSNetworkEngine& shareNetworkEngine() override;

    std::unique_ptr<QVSNetworkEngine> networkPicEngine;

private:
    friend class QVSNetworkManager;
    QVSNetworkPicManager();
};
