#pragma once
// Base of the storage services, the facades the business layer calls for tables and list
// caches. Each service is a process-wide object without state.

class QVSBasicService {
public:
    virtual ~QVSBasicService() = default;

protected:
    QVSBasicService() = default;
};
