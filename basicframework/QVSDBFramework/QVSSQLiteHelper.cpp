#include "basicframework/QVSDBFramework/QVSSQLiteHelper.h"

#include <algorithm>
#include <deque>
#include <iterator>

#include <nlohmann/json.hpp>

#include "basicframework/QVSBeanClass.h"
#include "basicframework/QVSBeanConverter.h"
#include "basicframework/QVSDBFramework/QVSDatabaseManager.h"
#include "basicframework/QVSDBFramework/QVSSQLGenerator.h"
#include "basicframework/QVSDBFramework/QVSSQLiteConnection.h"
#include "platform/foundation/LooseRead.h"

using nlohmann::json;

namespace {

bool allPlain(const json& names)
{
    for (const auto& name : names) {
        if (!name.is_string() || !QVSSQLiteHelper::isPlainIdentifier(name.get<std::string>()))
            return false;
    }
    return true;
}

// The bean's column names and, in the same order, the values that the INSERT and UPDATE
// placeholders take: identity columns are left out of the statement, so their values too.
struct Columns {
    json names;
    json values;
};

Columns columnsOf(const QVSBean& bean)
{
    json names = QVSBeanConverter::convertBeanParamName2Array(bean);
    json values = QVSBeanConverter::convertBeanParamValue2Array(bean);
    json bound = json::array();
    for (std::size_t i = 0; i < names.size() && i < values.size(); ++i) {
        if (!names[i].is_string() || !QVSSQLGenerator::hasID(names[i].get<std::string>()))
            bound.push_back(values[i]);
    }
    return {std::move(names), std::move(bound)};
}

// The first key of a {key column: value} dictionary, and its value.
std::optional<std::pair<std::string, json>> firstKey(const json& keyValue)
{
    if (!keyValue.is_object() || keyValue.empty())
        return std::nullopt;
    auto first = keyValue.begin();
    if (!QVSSQLiteHelper::isPlainIdentifier(first.key()))
        return std::nullopt;
    return std::pair<std::string, json>(first.key(), first.value());
}

// Fills beans straight from a statement's columns through the class's field table, as the
// dictionary of a row would fill them (a column naming no field is skipped, the last of two
// columns of one name wins), without building that dictionary for every row.
class ColumnFields {
public:
    std::shared_ptr<QVSBean> beanOf(const QVSBeanClass* beanClass, const QVSSQLiteConnection::Row& row)
    {
        if (!beanClass)
            return nullptr;
        auto bean = nextBean(*beanClass);
        if (!bean)
            return nullptr;
        if (!resolved_) {
            for (int c = 0; c < row.count(); ++c)
                fields_.push_back(beanClass->field(row.name(c)));
            resolved_ = true;
        }
        using Kind = QVSSQLiteConnection::Row::Kind;
        for (std::size_t c = 0; c < fields_.size(); ++c) {
            const QVSBeanField* field = fields_[c];
            if (!field)
                continue;
            // Texts and integers, the bulk of a row, go straight into members of their kind.
            const int column = static_cast<int>(c);
            const auto cell = row.cell(column);
            if (cell.kind == Kind::Text && field->setText(*bean, cell.text))
                continue;
            if (cell.kind == Kind::Integer && field->setInteger(*bean, cell.integer))
                continue;
            field->set(*bean, row.value(column));
        }
        return bean;
    }

private:
    // Beans are made in blocks that grow with the rows read, up to kLargestBlock: a long list
    // costs few allocations, a short one makes few beans it does not use.
    static constexpr std::size_t kLargestBlock = 64;

    std::shared_ptr<QVSBean> nextBean(const QVSBeanClass& beanClass)
    {
        if (next_ == spare_.size()) {
            spare_.clear();
            next_ = 0;
            beanClass.createBlock(std::clamp<std::size_t>(made_, 1, kLargestBlock), spare_);
            made_ += spare_.size();
            if (spare_.empty())
                return nullptr;
        }
        return std::move(spare_[next_++]);
    }

    std::vector<const QVSBeanField*> fields_;
    bool resolved_ = false;
    std::vector<std::shared_ptr<QVSBean>> spare_;
    std::size_t next_ = 0;
    std::size_t made_ = 0;
};

bool isVersionText(const std::string& version)
{
    std::size_t start = !version.empty() && version[0] == '-' ? 1 : 0;
    if (version.size() == start)
        return false;
    for (std::size_t i = start; i < version.size(); ++i) {
        if (version[i] < '0' || version[i] > '9')
            return false;
    }
    return true;
}

}  // namespace

bool QVSSQLiteHelper::isPlainIdentifier(const std::string& name)
{
    if (name.empty() || (name[0] >= '0' && name[0] <= '9'))
        return false;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok)
            return false;
    }
    return true;
}

bool QVSSQLiteHelper::inConnection(const std::function<void(QVSSQLiteConnection&)>& work)
{
    bool ran = false;
    QVSDatabaseManager::defaultManager().executeDatabaseInPool(dbPath, [&](QVSSQLiteConnection* connection) {
        if (!connection)
            return;
        ran = true;
        work(*connection);
    });
    return ran;
}

bool QVSSQLiteHelper::update(const std::string& sql, const json& arguments)
{
    bool done = false;
    inConnection([&](QVSSQLiteConnection& connection) { done = connection.executeUpdate(sql, arguments); });
    return done;
}

QVSBeanList QVSSQLiteHelper::query(const std::string& className, const std::string& sql, const json& arguments)
{
    // Rows gather in small pieces and the list is made once at its final size: a growing list
    // of thousands of beans would be copied over and over, each time into fresh memory.
    std::deque<std::shared_ptr<QVSBean>> gathered;
    const QVSBeanClass* beanClass = QVSBeanClass::named(className);
    inConnection([&](QVSSQLiteConnection& connection) {
        ColumnFields fields;
        bool read = connection.readQuery(sql, arguments, [&](const QVSSQLiteConnection::Row& row) {
            if (auto bean = fields.beanOf(beanClass, row))
                gathered.push_back(std::move(bean));
        });
        // A query that fails part-way answers nothing rather than the rows read so far.
        if (!read)
            gathered.clear();
    });
    return QVSBeanList(std::make_move_iterator(gathered.begin()), std::make_move_iterator(gathered.end()));
}

bool QVSSQLiteHelper::createBean(const QVSBean& bean)
{
    const std::string& table = bean.beanClass().name();
    json nameTypeValue = QVSBeanConverter::convertBeanNameValueType2Dictionary(bean);
    json names = json::array();
    for (const auto& [name, typeValue] : nameTypeValue.items())
        names.push_back(name);
    if (!isPlainIdentifier(table) || !allPlain(names))
        return false;
    return update(QVSSQLGenerator::createTable(table, nameTypeValue), nullptr);
}

std::int64_t QVSSQLiteHelper::addBean(const QVSBean& bean)
{
    const std::string& table = bean.beanClass().name();
    Columns columns = columnsOf(bean);
    if (!isPlainIdentifier(table) || !allPlain(columns.names))
        return -1;
    std::string sql = QVSSQLGenerator::insertSQL(table, columns.names);
    std::int64_t rowId = -1;
    inConnection([&](QVSSQLiteConnection& connection) {
        if (connection.executeUpdate(sql, columns.values))
            rowId = connection.lastInsertRowId();
    });
    return rowId;
}

bool QVSSQLiteHelper::updateBean(const QVSBean& bean, const json& keyValue)
{
    const std::string& table = bean.beanClass().name();
    Columns columns = columnsOf(bean);
    auto key = firstKey(keyValue);
    if (!key || !isPlainIdentifier(table) || !allPlain(columns.names))
        return false;
    json arguments = std::move(columns.values);
    arguments.push_back(key->second);
    return update(QVSSQLGenerator::updateSQL(table, columns.names, key->first), arguments);
}

bool QVSSQLiteHelper::deleteBean(const QVSBean& bean, const json& keyValue)
{
    const std::string& table = bean.beanClass().name();
    auto key = firstKey(keyValue);
    if (!key || !isPlainIdentifier(table))
        return false;
    return update(QVSSQLGenerator::deleteSQL(table, key->first), json::array({key->second}));
}

QVSBeanList QVSSQLiteHelper::getBeans(const std::string& tableName, const json& keyValue)
{
    auto key = firstKey(keyValue);
    if (!key || !isPlainIdentifier(tableName))
        return {};
    return query(tableName, QVSSQLGenerator::selectSQL(tableName, key->first), json::array({key->second}));
}

bool QVSSQLiteHelper::excuteUpdateSQL(const std::string& sql, const json& arguments)
{
    return update(sql, arguments);
}

QVSBeanList QVSSQLiteHelper::excuteQuerySQL(const std::string& className, const std::string& sql,
                                            const json& arguments)
{
    return query(className, sql, arguments);
}

long QVSSQLiteHelper::getCount(const std::string& sql, const json& arguments)
{
    long count = 0;
    inConnection([&](QVSSQLiteConnection& connection) {
        bool read = connection.executeQuery(sql, arguments, [&](const json&, const json& values) {
            count = values.empty() ? 0 : qvs::looseInteger(values[0]);
        });
        if (!read)
            count = 0;
    });
    return count;
}

bool QVSSQLiteHelper::inTransaction(const std::function<bool()>& work)
{
    return QVSDatabaseManager::defaultManager().executeDatabaseInTransaction(dbPath, work);
}

bool QVSSQLiteHelper::upgradeDB(const std::string& version, const UpgradeBlock& upgradeBlock)
{
    // PRAGMA takes no bound values: only a number is written into the statement.
    if (!isVersionText(version))
        return false;
    bool upgraded = false;
    inConnection([&](QVSSQLiteConnection& connection) {
        std::string current = "0";
        connection.executeQuery("PRAGMA user_version", nullptr, [&](const json&, const json& values) {
            if (!values.empty())
                current = qvs::looseString(values[0]);
        });
        if (version == current)
            return;
        if (upgradeBlock && upgradeBlock(current))
            upgraded = connection.executeUpdate("PRAGMA user_version = '" + version + "'", nullptr);
    });
    return upgraded;
}

std::optional<std::string> QVSSQLiteHelper::currentDBVersion()
{
    std::optional<std::string> version;
    inConnection([&](QVSSQLiteConnection& connection) {
        connection.executeQuery("PRAGMA user_version", nullptr, [&](const json&, const json& values) {
            if (!values.empty())
                version = qvs::looseString(values[0]);
        });
    });
    return version;
}
