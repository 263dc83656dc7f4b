#pragma once
// The diary DAO: the diary lists are cached as JSON files (QVSLiveService), so it has no table.

#include "basicframework/QVSDBFramework/QVSBasicDAO.h"

class QVSLiveDAO : public QVSBasicDAO {
public:
    static QVSLiveDAO& shareInstance();

private:
    QVSLiveDAO() = default;
};
