/*
 * Brings the database up in a fixed order from the constructor: the pool, then the two tables
 * through their services, then the version check through a helper this object owns.
 */
#include "basicframework/QVSDBFramework/QVSDBHelper.h"

#include "basicframework/QVSDBFramework/QVSDatabaseFactory.h"
#include "basicframework/QVSDBFramework/QVSDatabaseManager.h"
#include "basicframework/QVSDBFramework/QVSDoctorService.h"
#include "basicframework/QVSDBFramework/QVSHospitalService.h"
#include "basicframework/QVSDBFramework/QVSLocalDatabase.h"

QVSDBHelper& QVSDBHelper::defaultHelper()
{
    static QVSDBHelper* helper = new QVSDBHelper;
    return *helper;
}

QVSDBHelper::QVSDBHelper() : dbManger(QVSDatabaseManager::defaultManager())
{
    // The pool comes first: the table statements run in the pool registered for their path, and
    // without one they are not run at all.
    dbManger.createDBPool(QVSLocalDatabase::path());
    createTables();
    upgradeDB();
}

// Defined here because the header only forward-declares the helper class, and deleting it through
// the unique_ptr needs the complete type.
QVSDBHelper::~QVSDBHelper() = default;

void QVSDBHelper::createTables()
{
    QVSHospitalService::shareInstance().createHospitalTable();
    QVSDoctorService::shareInstance().createDoctorTable();
}

void QVSDBHelper::upgradeDB()
{
    dbHepler = QVSDatabaseFactory::createDBHelper(QVSDatabaseFactory::kSQLiteHelper);
    if (!dbHepler)
        return;
    dbHepler->dbPath = QVSLocalDatabase::path();
    // No migration exists: a database of another version is left as it is.
    dbHepler->upgradeDB(kSchemaVersion, [](const std::string&) { return false; });
}
