/*
 * Describes the test beans to the storage layer by pairing column names with members, and builds
 * filled beans for the tests. The tables are local statics, made on the first call and shared by
 * reference afterwards. A namespace-scope constant makes those first calls during static
 * initialisation, so no test has to ask for a table before it queries.
 */
#include "tests/basicframework/QVSDBFramework/StorageTestBeans.h"

#include "basicframework/QVSBeanClass.h"
#include "basicframework/QVSBeanField.h"

namespace storage_test {

using F = QVSBeanField;

const QVSBeanClass& StoredHospital::staticBeanClass()
{
    static const QVSBeanClass table = QVSBeanClass::of<StoredHospital>({
        F::make("hospitalId", &StoredHospital::hospitalId),
        F::make("hospitalName", &StoredHospital::hospitalName),
        F::make("approve", &StoredHospital::approve),
    });
    return table;
}

const QVSBeanClass& StoredDoctor::staticBeanClass()
{
    // The last entry shows that a column name need not match its member: title is listed as
    // "__title", with "_title" as its property.
    static const QVSBeanClass table = QVSBeanClass::of<StoredDoctor>({
        F::make("hospitalId", &StoredDoctor::hospitalId),
        F::make("doctorId", &StoredDoctor::doctorId),
        F::make("doctorName", &StoredDoctor::doctorName),
        F::make("approve", &StoredDoctor::approve),
        F::make("__title", &StoredDoctor::title, QVSFieldOptions().property("_title")),
    });
    return table;
}

const QVSBeanClass& StoredPost::staticBeanClass()
{
    // photo is a JSON value, so its C++ type does not tell which kind it holds; the field names
    // the class NSArray itself.
    static const QVSBeanClass table = QVSBeanClass::of<StoredPost>({
        F::make("_ID", &StoredPost::_ID),
        F::make("aid", &StoredPost::aid),
        F::make("title", &StoredPost::title),
        F::make("content", &StoredPost::content),
        F::make("create_time", &StoredPost::create_time),
        F::make("photo", &StoredPost::photo, QVSFieldOptions().className("NSArray")),
        F::make("type", &StoredPost::type),
    });
    return table;
}

// Looked up by name from the first query on.
const bool storedBeansRegistered = (StoredHospital::staticBeanClass(), StoredDoctor::staticBeanClass(),
                         StoredPost::staticBeanClass(), true);

StoredHospital hospital(std::int64_t id, std::string name, std::int32_t approve)
{
    StoredHospital bean;
    bean.hospitalId = id;
    bean.hospitalName = std::move(name);
    bean.approve = approve;
    return bean;
}

// title is left unset, and approve is fixed at 1, the value hospital() takes by default.
StoredDoctor doctor(std::int64_t hospitalId, std::int64_t doctorId, std::string name)
{
    StoredDoctor bean;
    bean.hospitalId = hospitalId;
    bean.doctorId = doctorId;
    bean.doctorName = std::move(name);
    bean.approve = 1;
    return bean;
}

}  // namespace storage_test
