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

protected:
    QVSBasicDAO();
};
