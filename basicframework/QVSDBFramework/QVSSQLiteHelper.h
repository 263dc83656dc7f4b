#pragma once
// The SQLite database helper: each operation borrows a connection of the pool registered for
// `dbPath` (QVSDatabaseManager) for its run. Without a pool, or with all ten connections lent
// out, it answers its failure value at once. Table and column names come from the beans'
// field tables; a name that is not a plain SQL identifier is refused rather than written into
// the statement.

#include "basicframework/QVSDBFramework/QVSDBHelperAstract.h"

class QVSSQLiteConnection;

class QVSSQLiteHelper : public QVSDBHelperAstract {
public:
    bool createBean(const QVSBean& bean) override;
    std::int64_t addBean(const QVSBean& bean) override;
    bool updateBean(const QVSBean& bean, const nlohmann::json& keyValue) override;
    bool deleteBean(const QVSBean& bean, const nlohmann::json& keyValue) override;
    QVSBeanList getBeans(const std::string& tableName, const nlohmann::json& keyValue) override;
    bool excuteUpdateSQL(const std::string& sql, const nlohmann::json& arguments) override;
    QVSBeanList excuteQuerySQL(const std::string& className, const std::string& sql,
                               const nlohmann::json& arguments) override;
    long getCount(const std::string& sql, const nlohmann::json& arguments) override;
    bool inTransaction(const std::function<bool()>& work) override;
    bool upgradeDB(const std::string& version, const UpgradeBlock& upgradeBlock) override;
    std::optional<std::string> currentDBVersion() override;

    // [A-Za-z_][A-Za-z0-9_]*
    static bool isPlainIdentifier(const std::string& name);

private:
    bool update(const std::string& sql, const nlohmann::json& arguments);
    QVSBeanList query(const std::string& className, const std::string& sql, const nlohmann::json& arguments);
    // Runs `work` with a connection of the pool; false when it never ran or had none.
    bool inConnection(const std::function<void(QVSSQLiteConnection&)>& work);
};
