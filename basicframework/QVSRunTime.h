#pragma once
// Small reflection helpers over the registered bean classes, and the call stack as text.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "basicframework/QVSBean.h"

class QVSBeanClass;

class QVSRunTime {
public:
    // A new bean of the class; nothing for no class.
    static std::shared_ptr<QVSBean> allocByClass(const QVSBeanClass* beanClass);
    // The same by name; nothing for an empty name or one that names no registered class.
    static std::shared_ptr<QVSBean> allocByClassName(std::string_view name);

    // The current call stack, at most `depth` frames and never more than 64, without this
    // function's own frame; each frame's text is its symbol line from the first "[" to the
    // first "]" when it has both, else the whole line.
    static std::vector<std::string> callstack(int depth);
    // Builds the same list and drops it.
    static void printCallstack(int depth);

    // The registered classes, taken on the first call and kept.
    static std::vector<const QVSBeanClass*> allClasses();
    // The classes of allClasses() that derive from the class (not the class itself).
    static std::vector<const QVSBeanClass*> allSubClassesOf(const QVSBeanClass& beanClass);

    static void breakPoint() {}
};
