#pragma once
// Base of the beans that are moved generically: rows of the SQLite tables and the records the
// bean converter fills from dictionaries. A bean answers the table of its class (its name and
// its own fields in declaration order, see QVSBeanClass), which stands in for walking the
// instance variables at run time.
//
// A bean class declares, beside its members:
//     static constexpr std::string_view beanClassName = "QVSDoctorBean";
//     static const QVSBeanClass& staticBeanClass();   // a function-local static table
//     const QVSBeanClass& beanClass() const override { return staticBeanClass(); }
// and registers its table at start-up in its .cpp so that look-ups by name find it, under a
// name of its own (sources are compiled in batches, where two file-local `registered` clash):
//     static const bool QVSDoctorBeanRegistered = (QVSDoctorBean::staticBeanClass(), true);

class QVSBeanClass;

class QVSBean {
public:
    virtual ~QVSBean() = default;
    virtual const QVSBeanClass& beanClass() const = 0;
};
