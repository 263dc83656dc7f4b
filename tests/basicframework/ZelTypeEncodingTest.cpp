/*
 * Checks the mapping from Objective-C style property attribute texts and JSON values to small type
 * codes, and the lookup of bean classes by name. Two small beans, a base and a child, supply real
 * class tables for the lookups. Tables are compared by address, so each class must have a single
 * table for the whole run. The child's table is built before any test starts, because name lookup
 * and the kept class list depend on which tables exist at that moment.
 */
#include "basicframework/ZelTypeEncoding.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "basicframework/QVSBeanClass.h"
#include "basicframework/QVSBeanField.h"
#include "basicframework/QVSRunTime.h"

using nlohmann::json;

namespace {

// The name used for lookups is the string constant, which differs from the C++ type name.
struct RunTimeBaseBean : QVSBean {
    static constexpr std::string_view beanClassName = "QVSRunTimeBaseBean";
    static const QVSBeanClass& staticBeanClass()
    {
        // A function-local static is built once, on the first call, and keeps its address. The
        // pointer comparisons in the tests rely on that.
        static const QVSBeanClass table =
            QVSBeanClass::of<RunTimeBaseBean>({QVSBeanField::make("title", &RunTimeBaseBean::title)});
        return table;
    }
    const QVSBeanClass& beanClass() const override { return staticBeanClass(); }
    std::optional<std::string> title;
};

struct RunTimeChildBean : RunTimeBaseBean {
    static constexpr std::string_view beanClassName = "QVSRunTimeChildBean";
    static const QVSBeanClass& staticBeanClass()
    {
        // The child adds no fields. Passing the parent's table by calling its function makes sure
        // that table is built first, whatever the order of use.
        static const QVSBeanClass table = QVSBeanClass::of<RunTimeChildBean>({}, &RunTimeBaseBean::staticBeanClass());
        return table;
    }
    const QVSBeanClass& beanClass() const override { return staticBeanClass(); }
};

// The comma expression runs the function for its side effect during static initialization. Without
// it the child's table would not exist until some test called the function, and looking it up by
// name could fail depending on test order.
const bool runTimeChildRegistered = (RunTimeChildBean::staticBeanClass(), true);

TEST(ZelTypeEncodingTest, TypeOfAttribute)
{
    struct Case {
        const char* attribute;
        int code;
    };
    // The code depends on the class name between the quotes; mutable variants share the code of
    // their base type. A quoted class with no code of its own gives 1, while primitives, a bare
    // "@" and text without the leading T give 0.
    const Case cases[] = {
        {"Tc,N,V_flag", 0},                       // BOOL
        {"Ti,N,V_count", 0},                      // int
        {"Tq,N,V_big", 0},
        {"T@,&,N,V_any", 0},                      // "@" without a class name
        {"T@\"NSNumber\",&,N", 2},
        {"T@\"NSString\",C,N", 3},
        {"T@\"NSMutableString\",&", 3},
        {"T@\"NSArray\",&", 4},
        {"T@\"NSMutableArray\",&,N,V__projects", 4},
        {"T@\"NSDictionary\",&", 5},
        {"T@\"NSMutableDictionary\",&", 5},
        {"T@\"NSDate\",&", 6},
        {"T@\"QVSDoctorBean\",&", 1},
        {"@\"NSString\"", 0},                      // not an attribute text
        {"", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZelTypeEncoding::typeOf(c.attribute), c.code) << c.attribute;
    EXPECT_EQ(ZelTypeEncoding::typeOfAttribute("T@\"NSString\""), 3);
}

TEST(ZelTypeEncodingTest, ClassNameOfAttribute)
{
    EXPECT_EQ(ZelTypeEncoding::classNameOf("T@\"NSString\",C"), "NSString");
    // An unclosed quote yields an empty name, whereas an attribute that is no object at all yields
    // no value.
    EXPECT_EQ(ZelTypeEncoding::classNameOf("T@\"Unclosed"), "");
    EXPECT_EQ(ZelTypeEncoding::classNameOf("Ti"), std::nullopt);
    std::string longName(200, 'A');
    // Names are cut at 127 characters, so a longer one is shortened and not refused.
    EXPECT_EQ(ZelTypeEncoding::classNameOfAttribute("T@\"" + longName + "\"")->size(), 127u);
    EXPECT_EQ(ZelTypeEncoding::classOfAttribute("T@\"QVSRunTimeBaseBean\""), &RunTimeBaseBean::staticBeanClass());
    EXPECT_EQ(ZelTypeEncoding::classOfAttribute("T@\"NoSuchBean\""), nullptr);
}

TEST(ZelTypeEncodingTest, TypeOfObjectAndAtoms)
{
    // The cast picks the pointer overload. A null pointer gives 0, while a JSON null, checked
    // below, is an existing value and gives 1.
    EXPECT_EQ(ZelTypeEncoding::typeOfObject(static_cast<const json*>(nullptr)), 0);
    EXPECT_EQ(ZelTypeEncoding::typeOfObject(json(3)), 2);
    // Booleans share the code of numbers here, although a BOOL attribute gives 0 above.
    EXPECT_EQ(ZelTypeEncoding::typeOfObject(json(true)), 2);
    EXPECT_EQ(ZelTypeEncoding::typeOfObject(json("a")), 3);
    EXPECT_EQ(ZelTypeEncoding::typeOfObject(json::array()), 4);
    EXPECT_EQ(ZelTypeEncoding::typeOfObject(json::object()), 5);
    EXPECT_EQ(ZelTypeEncoding::typeOfObject(json(nullptr)), 1);
    RunTimeBaseBean bean;
    EXPECT_EQ(ZelTypeEncoding::typeOfObject(&bean), 1);

    for (const char* atom : {"NSArray", "NSData", "NSDate", "NSDictionary", "NSNull", "NSNumber", "NSObject", "NSString",
                             "NSURL", "NSValue", "__NSCFArray", "__NSCFNumber"})
        EXPECT_TRUE(ZelTypeEncoding::isAtomClass(atom)) << atom;
    // Names must match exactly: mutable variants are not atoms even though their base classes are.
    for (const char* other : {"NSMutableArray", "NSMutableString", "QVSDoctorBean", ""})
        EXPECT_FALSE(ZelTypeEncoding::isAtomClass(other)) << other;

    ZelTypeEncoding codes;
    EXPECT_EQ(codes.NSDATE(), ZelTypeEncoding::NSDATE());
    // The six codes are 0 to 5, which sum to 15. The date code is left out of the sum.
    EXPECT_EQ(ZelTypeEncoding::UNKNOWN() + ZelTypeEncoding::OBJECT() + ZelTypeEncoding::NSNUMBER() +
                  ZelTypeEncoding::NSSTRING() + ZelTypeEncoding::NSARRAY() + ZelTypeEncoding::NSDICTIONARY(),
              15);
}

TEST(QVSRunTimeTest, AllocatesRegisteredClassesByName)
{
    // The cast proves that the object has the child's dynamic type and not just the base's.
    EXPECT_TRUE(std::dynamic_pointer_cast<RunTimeChildBean>(QVSRunTime::allocByClassName("QVSRunTimeChildBean")));
    // An empty name, an unknown name and a null class all give a null pointer.
    EXPECT_FALSE(QVSRunTime::allocByClassName(""));
    EXPECT_FALSE(QVSRunTime::allocByClassName("NoSuchBean"));
    EXPECT_FALSE(QVSRunTime::allocByClass(nullptr));
    EXPECT_TRUE(QVSRunTime::allocByClass(&RunTimeBaseBean::staticBeanClass()));
}

TEST(QVSRunTimeTest, SubclassesComeFromTheKeptClassList)
{
    auto all = QVSRunTime::allClasses();
    EXPECT_NE(std::find(all.begin(), all.end(), &RunTimeChildBean::staticBeanClass()), all.end());
    auto subclasses = QVSRunTime::allSubClassesOf(RunTimeBaseBean::staticBeanClass());
    // Exactly one entry means the base is not listed among its own subclasses. The ASSERT also
    // protects the index below.
    ASSERT_EQ(subclasses.size(), 1u);
    EXPECT_EQ(subclasses[0], &RunTimeChildBean::staticBeanClass());
    EXPECT_TRUE(QVSRunTime::allSubClassesOf(RunTimeChildBean::staticBeanClass()).empty());

    // A table made after the first call is not in the kept list.
    {
        // Constructing a table registers its name and destroying it removes the name again, so the
        // block's scope matters: inside it the lookup succeeds, after it the result is null.
        QVSBeanClass late("QVSLateBean", nullptr, {}, &RunTimeBaseBean::staticBeanClass());
        EXPECT_EQ(QVSBeanClass::named("QVSLateBean"), &late);
        EXPECT_EQ(QVSRunTime::allSubClassesOf(RunTimeBaseBean::staticBeanClass()).size(), 1u);
    }
    EXPECT_EQ(QVSBeanClass::named("QVSLateBean"), nullptr);
}

TEST(QVSRunTimeTest, CallstackIsBoundedAndCut)
{
    EXPECT_TRUE(QVSRunTime::callstack(0).empty());
    auto frames = QVSRunTime::callstack(3);
    ASSERT_FALSE(frames.empty());
    EXPECT_LE(frames.size(), 3u);
    for (const auto& frame : frames) {
        EXPECT_FALSE(frame.empty());
        // Frames come in more than one form; one that opens with a bracket must also be cut at its
        // closing bracket.
        if (frame.front() == '[') {
            EXPECT_EQ(frame.back(), ']');
        }
    }
    // Asking for more than 64 frames still returns at most 64.
    EXPECT_LE(QVSRunTime::callstack(1000).size(), 64u);
    // These two calls return nothing to check; they pass by coming back without stopping the test
    // run.
    QVSRunTime::printCallstack(5);
    QVSRunTime::breakPoint();
}

}  // namespace
