/*
 * Points each new request at the default network manager, which it does not own.
 */
#include "basicframework/network/QVSBasicRequest.h"

#include "basicframework/network/QVSNetworkManager.h"

QVSBasicRequest::QVSBasicRequest() : networkManager(&QVSNetworkManager::defaultManager()) {}
