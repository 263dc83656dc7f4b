#pragma once
// The database helper bound to one database file (`dbPath`): beans to tables (the table is the
// bean's class name, the columns its own fields that do not begin with "_"), raw SQL with
// bound arguments, and the schema version in "PRAGMA user_version". Every operation runs
// synchronously on the caller's thread inside one pooled connection and answers failure by
// value: false, -1 (insert), an empty list, 0 or nothing.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "basicframework/QVSBean.h"

using QVSBeanList = std::vector<std::shared_ptr<QVSBean>>;

// The beans of class T of a list, in order, moved out of it; beans of other classes are left out.
template <class T>
std::vector<std::shared_ptr<T>> beansOfClass(QVSBeanList&& beans)
{
    std::vector<std::shared_ptr<T>> typed;
    typed.reserve(beans.size());
    for (auto& bean : beans) {
        // The aliasing move hands the reference over without touching the count. A bean of
        // exactly the class, the usual case, skips the costlier search of dynamic_cast.
        QVSBean* held = bean.get();
        T* one = held && typeid(*held) == typeid(T) ? static_cast<T*>(held) : dynamic_cast<T*>(held);
        if (one)
            typed.emplace_back(std::move(bean), one);
    }
    return typed;
}

class QVSDBHelperAstract {
public:
    // Asked with the current version text; answers whether the upgrade was done.
    using UpgradeBlock = std::function<bool(const std::string& currentVersion)>;

    virtual ~QVSDBHelperAstract() = default;

    // CREATE TABLE for the bean's class, with types and defaults from its values.
    virtual bool createBean(const QVSBean& bean) = 0;
    // Inserts the bean's columns; the new row id, or -1.
    virtual std::int64_t addBean(const QVSBean& bean) = 0;
    // keyValue is {key column: value}; its first key selects the rows.
    virtual bool updateBean(const QVSBean& bean, const nlohmann::json& keyValue) = 0;
    virtual bool deleteBean(const QVSBean& bean, const nlohmann::json& keyValue) = 0;
    // The rows of the table whose key column equals the value, as beans of the class named
    // like the table, in row order.
    virtual QVSBeanList getBeans(const std::string& tableName, const nlohmann::json& keyValue) = 0;

    // Raw SQL; `arguments` is a JSON array bound to the placeholders in order (null: none).
    virtual bool excuteUpdateSQL(const std::string& sql, const nlohmann::json& arguments) = 0;
    // Every row as a bean of the named class, in row order; nothing when the query fails, also
    // part-way.
    virtual QVSBeanList excuteQuerySQL(const std::string& className, const std::string& sql,
                                       const nlohmann::json& arguments) = 0;
    // The integer value of the first column of the last row; 0 when there is none or the query
    // fails, also part-way.
    virtual long getCount(const std::string& sql, const nlohmann::json& arguments) = 0;

    // Runs `work`, whose operations on this helper's database (from this thread) then form one
    // transaction: committed when `work` answers true, rolled back otherwise. False when
    // nothing was committed.
    virtual bool inTransaction(const std::function<bool()>& work) = 0;

    // Asks `upgradeBlock` when the database's version differs from `version` and, when it
    // answers true, records `version`. False when nothing was recorded.
    virtual bool upgradeDB(const std::string& version, const UpgradeBlock& upgradeBlock) = 0;
    // "PRAGMA user_version" as decimal text; nothing when the database cannot be read.
    virtual std::optional<std::string> currentDBVersion() = 0;

    std::string dbPath;
};
