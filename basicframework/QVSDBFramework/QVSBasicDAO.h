#pragma once
// Base of the table DAOs: a database helper of the kind "SQLiteHelper" bound to the app's
// database (QVSLocalDatabase). A helper that could not be made leaves every operation
// answering its failure value.

#include <memory>

#include "basicframework/QVSDBFramework/QVSDBHelperAstract.h"

class QVSBasicDAO {
public:
    virtual ~QVSBasicDAO();

    std::unique_ptr<QVSDBHelperAstract> dbHepler;

    // The DAO's operations run by `work` on this thread form one transaction (see
    // QVSDBHelperAstract::inTransaction); false when nothing was committed.
    bool inTransaction(const std::function<bool()>& work);

protected:
    QVSBasicDAO();
};
