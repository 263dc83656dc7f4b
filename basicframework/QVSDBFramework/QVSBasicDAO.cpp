/*
 * Gives each DAO its own helper and sets that helper's path to the app's database, so that derived
 * DAOs can run their statements through it.
 */
#include "basicframework/QVSDBFramework/QVSBasicDAO.h"

#include "basicframework/QVSDBFramework/QVSDatabaseFactory.h"
#include "basicframework/QVSDBFramework/QVSLocalDatabase.h"

QVSBasicDAO::QVSBasicDAO() : dbHepler(QVSDatabaseFactory::createDBHelper(QVSDatabaseFactory::kSQLiteHelper))
{
    if (dbHepler)
        dbHepler->dbPath = QVSLocalDatabase::path();
}

QVSBasicDAO::~QVSBasicDAO() = default;

bool QVSBasicDAO::inTransaction(const std::function<bool()>& work) { return dbHepler && dbHepler->inTransaction(work); }
