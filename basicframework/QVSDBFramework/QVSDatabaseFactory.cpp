/*
 * Matches the kind by its exact, case-sensitive text: "sqlitehelper" yields a null pointer, which
 * callers have to test for.
 */
#include "basicframework/QVSDBFramework/QVSDatabaseFactory.h"

#include "basicframework/QVSDBFramework/QVSSQLiteHelper.h"

std::unique_ptr<QVSDBHelperAstract> QVSDatabaseFactory::createDBHelper(const std::string& kind)
{
    if (kind == kSQLiteHelper)
        return std::make_unique<QVSSQLiteHelper>();
    return nullptr;
}
