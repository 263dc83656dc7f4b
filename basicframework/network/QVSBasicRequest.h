#pragma once
// Base of every request class: a request object is made per call and reaches the API engine
// through `networkManager`.

class QVSNetworkManager;

class QVSBasicRequest {
public:
    QVSBasicRequest();
    virtual ~QVSBasicRequest() = default;

    QVSNetworkManager* networkManager;
};
