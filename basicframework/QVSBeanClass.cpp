/*
 * Keeps a process-wide list of bean class tables and makes beans from them. A table adds its own
 * address when constructed and removes it when destroyed, and look-ups by name search that list.
 * One mutex guards the list, but the pointers handed out are used outside it, so a table must
 * outlive its users.
 */
#include "basicframework/QVSBeanClass.h"

#include <algorithm>
#include <mutex>

namespace {

struct Registry {
    std::mutex mutex;
    std::vector<const QVSBeanClass*> classes;
};

// Never destroyed, so that tables destroyed at exit can still leave it.
Registry& registry()
{
    static Registry* shared = new Registry;
    return *shared;
}

}  // namespace

QVSBeanClass::QVSBeanClass(std::string name, Factory factory, std::vector<QVSBeanField> fields, const QVSBeanClass* base,
                           BlockFactory blockFactory)
    : name_(std::move(name)),
      factory_(std::move(factory)),
      blockFactory_(std::move(blockFactory)),
      fields_(std::move(fields)),
      base_(base)
{
    // Storing the address works because tables cannot be copied and of() builds its result
    // directly in the caller's variable.
    std::lock_guard lock(registry().mutex);
    registry().classes.push_back(this);
}

QVSBeanClass::~QVSBeanClass()
{
    std::lock_guard lock(registry().mutex);
    auto& classes = registry().classes;
    classes.erase(std::remove(classes.begin(), classes.end(), this), classes.end());
}

const QVSBeanField* QVSBeanClass::field(std::string_view name) const
{
    for (const auto& field : fields_) {
        if (field.name() == name)
            return &field;
    }
    return nullptr;
}

std::shared_ptr<QVSBean> QVSBeanClass::create() const { return factory_ ? factory_() : nullptr; }

void QVSBeanClass::createBlock(std::size_t count, std::vector<std::shared_ptr<QVSBean>>& beans) const
{
    if (blockFactory_)
        return blockFactory_(count, beans);
    // Without a factory nothing is appended, and a factory that returns a null pointer leaves
    // fewer than count beans.
    for (std::size_t i = 0; i < count && factory_; ++i) {
        if (auto bean = factory_())
            beans.push_back(std::move(bean));
    }
}

bool QVSBeanClass::isSubclassOf(const QVSBeanClass& other) const
{
    // Starting at the base is what keeps a class from being its own subclass.
    for (const QVSBeanClass* c = base_; c; c = c->base_) {
        if (c == &other)
            return true;
    }
    return false;
}

const QVSBeanClass* QVSBeanClass::named(std::string_view name)
{
    std::lock_guard lock(registry().mutex);
    const auto& classes = registry().classes;
    // The latest table of a name wins, so a test's own table can stand in for a while.
    for (auto it = classes.rbegin(); it != classes.rend(); ++it) {
        if ((*it)->name() == name)
            return *it;
    }
    return nullptr;
}

std::vector<const QVSBeanClass*> QVSBeanClass::registeredClasses()
{
    std::lock_guard lock(registry().mutex);
    // Returns a copy, so the caller can walk it after the lock is released.
    return registry().classes;
}
