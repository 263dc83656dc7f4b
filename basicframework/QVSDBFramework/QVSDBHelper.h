#pragma once
// Prepares the app's database at launch: registers its connection pool, creates the hospital
// and doctor tables when missing and checks the schema version "0" (a database of another
// version is left as it is: no migration exists). Every result is ignored; a database that
// cannot be opened leaves the look-ups answering empty lists.

#include <memory>

class QVSDatabaseManager;
class QVSDBHelperAstract;

class QVSDBHelper {
public:
    static constexpr const char* kSchemaVersion = "0";

    // The first call runs the bootstrap, once per process.
    static QVSDBHelper& defaultHelper();

    // Runs the bootstrap on the app's database (tests make one per simulated launch).
    QVSDBHelper();
    ~QVSDBHelper();

    void createTables();
    void upgradeDB();

    QVSDatabaseManager& dbManger;
    std::unique_ptr<QVSDBHelperAstract> dbHepler;
};
