#pragma once
// Makes a database helper from a kind name. The only kind is "SQLiteHelper"; any other name
// makes nothing.

#include <memory>
#include <string>

class QVSDBHelperAstract;

class QVSDatabaseFactory {
public:
    static constexpr const char* kSQLiteHelper = "SQLiteHelper";

    static std::unique_ptr<QVSDBHelperAstract> createDBHelper(const std::string& kind);
};
