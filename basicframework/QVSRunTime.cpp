/*
 * Creates beans from registered classes, by class or by name, and turns the current call stack
 * into text. Creation by name looks the class up and then goes through allocByClass. Subclass
 * queries filter the result of allClasses, which keeps its list in a static vector behind a mutex
 * and hands out copies.
 */
#include "basicframework/QVSRunTime.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>

#include <execinfo.h>

#include "basicframework/QVSBeanClass.h"

namespace {

constexpr int kMaxFrames = 64;

std::vector<std::string> framesAfter(int skipped, int depth)
{
    std::vector<std::string> frames;
    if (depth <= 0)
        return frames;
    // Two extra slots, so that 64 frames can remain after the two skipped ones.
    void* addresses[kMaxFrames + 2];
    int count = backtrace(addresses, kMaxFrames + 2);
    char** symbols = backtrace_symbols(addresses, count);
    if (!symbols)
        return frames;
    int wanted = std::min(depth, kMaxFrames);
    for (int i = skipped; i < count && static_cast<int>(frames.size()) < wanted; ++i) {
        std::string line = symbols[i] ? symbols[i] : "";
        if (line.empty())
            continue;
        auto open = line.find('[');
        auto close = line.find(']');
        if (open != std::string::npos && close != std::string::npos && open < close)
            line = line.substr(open, close - open + 1);
        frames.push_back(std::move(line));
    }
    // backtrace_symbols returns one malloc block that also holds the strings, so a single free
    // releases everything, and only after the lines have been copied out.
    std::free(symbols);
    return frames;
}

}  // namespace

std::shared_ptr<QVSBean> QVSRunTime::allocByClass(const QVSBeanClass* beanClass)
{
    return beanClass ? beanClass->create() : nullptr;
}

std::shared_ptr<QVSBean> QVSRunTime::allocByClassName(std::string_view name)
{
    if (name.empty())
        return nullptr;
    return allocByClass(QVSBeanClass::named(name));
}

// Frames 0 and 1 are framesAfter() and this function.
std::vector<std::string> QVSRunTime::callstack(int depth) { return framesAfter(2, depth); }

void QVSRunTime::printCallstack(int depth) { (void)framesAfter(2, depth); }

std::vector<const QVSBeanClass*> QVSRunTime::allClasses()
{
    // Covers the pruning below as well as the first fill, since both change the shared vector.
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    static std::vector<const QVSBeanClass*> classes = QVSBeanClass::registeredClasses();
    // Classes registered later are not added; a table that has since gone away is dropped
    // so that the list never points at it.
    auto live = QVSBeanClass::registeredClasses();
    std::erase_if(classes, [&](const QVSBeanClass* c) { return std::find(live.begin(), live.end(), c) == live.end(); });
    return classes;
}

std::vector<const QVSBeanClass*> QVSRunTime::allSubClassesOf(const QVSBeanClass& beanClass)
{
    std::vector<const QVSBeanClass*> subclasses;
    for (const QVSBeanClass* c : allClasses()) {
        // The identity test keeps the class itself out, whatever isSubclassOf answers for it.
        if (c != &beanClass && c->isSubclassOf(beanClass))
            subclasses.push_back(c);
    }
    return subclasses;
}
