#pragma once
// The app's database for one test: a fresh SQLite file in a folder of the test's (usually its
// TempSandbox), which the DAOs, the storage services and the bootstrap use while the object
// lives, with its connection pool registered. Header-only so that only the layers that use it
// link the storage code.

#include <filesystem>
#include <string>

#include "basicframework/QVSDBFramework/QVSDatabaseManager.h"
#include "basicframework/QVSDBFramework/QVSDiscussDAO.h"
#include "basicframework/QVSDBFramework/QVSDoctorDAO.h"
#include "basicframework/QVSDBFramework/QVSHosipitalDAO.h"
#include "basicframework/QVSDBFramework/QVSLiveDAO.h"
#include "basicframework/QVSDBFramework/QVSLocalDatabase.h"

namespace qvs::test {

class TempDatabase {
public:
    explicit TempDatabase(const std::filesystem::path& folder, bool registerPool = true)
        : path_((folder / "local.db").string())
    {
        QVSLocalDatabase::setPathForTesting(path_);
        pointDAOsAt(path_);
        if (registerPool)
            QVSDatabaseManager::defaultManager().createDBPool(path_);
    }

    ~TempDatabase()
    {
        QVSDatabaseManager::defaultManager().removeDBPool(path_);
        QVSLocalDatabase::setPathForTesting(std::nullopt);
        pointDAOsAt({});
    }

    TempDatabase(const TempDatabase&) = delete;
    TempDatabase& operator=(const TempDatabase&) = delete;

    const std::string& path() const { return path_; }

private:
    // The DAOs are process-wide and took their path when first made.
    static void pointDAOsAt(const std::string& path)
    {
        for (QVSBasicDAO* dao : {static_cast<QVSBasicDAO*>(&QVSHosipitalDAO::shareInstance()),
                                 static_cast<QVSBasicDAO*>(&QVSDoctorDAO::shareInstance()),
                                 static_cast<QVSBasicDAO*>(&QVSDiscussDAO::shareInstance()),
                                 static_cast<QVSBasicDAO*>(&QVSLiveDAO::shareInstance())}) {
            if (dao->dbHepler)
                dao->dbHepler->dbPath = path;
        }
    }

    std::string path_;
};

}  // namespace qvs::test
