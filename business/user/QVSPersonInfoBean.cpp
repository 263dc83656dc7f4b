#include "business/user/QVSPersonInfoBean.h"

#include <nlohmann/json.hpp>

#include "business/reference/QVSDoctorBean.h"
#include "business/user/QVSReplyValue.h"
#include "business/user/QVSUserInfoBean.h"

using nlohmann::json;
using namespace QVSReplyValue;

namespace {

enum Kind : long { kUser = 1, kHospital = 2, kDoctor = 3 };

// A new list with one item per element of the array (none when it is missing).
QVSItemList itemsOf(const json* object, std::string_view key)
{
    auto items = std::make_shared<std::vector<std::shared_ptr<QVSItemBean>>>();
    if (const json* elements = array(object, key)) {
        for (const json& element : *elements)
            items->push_back(std::make_shared<QVSItemBean>(&element));
    }
    return items;
}

// [{"itemId": id}, ...] in the list's order.
// Nothing for a record without the list (one made from an author reference), so that the
// update leaves the server's list alone instead of emptying it.
std::optional<json> itemIds(const QVSItemList& items)
{
    if (!items)
        return std::nullopt;
    json out = json::array();
    for (const auto& item : *items) {
        if (item)
            out.push_back({{"itemId", item->itemId}});
    }
    return out;
}

// A body of the fields that hold a value: a field that holds nothing is left out rather than
// sent as null, so the server keeps what it has.
class Body {
public:
    template <class T>
    Body& add(const char* key, const std::optional<T>& field)
    {
        if (field)
            body_[key] = *field;
        return *this;
    }
    Body& add(const char* key, json value)
    {
        body_[key] = std::move(value);
        return *this;
    }
    json take() { return std::move(body_); }

private:
    json body_ = json::object();
};

std::shared_ptr<QVSDoctorBean> hospitalDoctor(const json& entry)
{
    auto doctor = std::make_shared<QVSDoctorBean>();
    doctor->doctorId = number(&entry, "doctorId");
    doctor->doctorName = shownText(&entry, "doctorName", TextLength::Short);
    doctor->_headurl = text(&entry, "headUrl");
    doctor->_title = shownText(&entry, "position", TextLength::Short);
    // Spelled so in the hospital's reply, unlike the doctor's own "place".
    doctor->_projects = *itemsOf(&entry, "palce");
    return doctor;
}

}  // namespace

QVSPersonInfoBean::QVSPersonInfoBean(const json* dic) { initWithDic(dic); }

void QVSPersonInfoBean::initWithDic(const json* dic)
{
    *this = QVSPersonInfoBean();
    userid = number(dic, "userid").value_or(0);
    type = number(dic, "type").value_or(0);

    switch (static_cast<int>(*type)) {
    case kUser: {
        const json* user = dictionary(dic, "user");
        name = nonEmptyText(user, "nickname", TextLength::Short, spaces(5));
        headurl = text(user, "headUrl").value_or("");
        approve = number(user, "approve").value_or(0);
        sex = number(user, "sex").value_or(0);
        age = number(user, "age").value_or(0);
        level = number(user, "level").value_or(0);
        regTime = number(user, "createTime").value_or(0);
        money = number(user, "money").value_or(0);
        province = shownText(user, "province", TextLength::Short).value_or(spaces(5));
        city = shownText(user, "city", TextLength::Short).value_or(spaces(6));
        personIntro = nonEmptyText(user, "introduction", TextLength::Long, spaces(4));
        const json* userNum = dictionary(user, "userNum");
        beautyNum = number(userNum, "beautifyNum").value_or(0);
        articleNum = number(userNum, "articleNum").value_or(0);
        const json* levelShape = dictionary(user, "levelShape");
        shapeNum = number(levelShape, "shapeNum").value_or(0);
        shape = shownText(levelShape, "shape", TextLength::Short).value_or("");
        changedItem = itemsOf(user, "beautifyWhere");
        wantChangeItem = itemsOf(user, "wantWhere");
        levelString = QVSUserInfoBean::makeLevelString(*level, *shapeNum, *shape);
        break;
    }
    case kDoctor: {
        const json* doctor = dictionary(dic, "doctor");
        name = nonEmptyText(doctor, "doctorName", TextLength::Short, spaces(4));
        age = number(doctor, "age").value_or(0);
        sex = number(doctor, "sex").value_or(0);
        approve = number(doctor, "approve").value_or(0);
        hospitalId = number(doctor, "hospitalId").value_or(0);
        headurl = text(doctor, "headUrl").value_or("");
        doctortime = shownText(doctor, "workTime", TextLength::Short).value_or("");
        province = shownText(doctor, "province", TextLength::Short).value_or(spaces(4));
        city = shownText(doctor, "city", TextLength::Short).value_or(spaces(4));
        hospitalName = shownText(doctor, "hospitalName", TextLength::Short).value_or(spaces(4));
        title = shownText(doctor, "position", TextLength::Short).value_or(spaces(4));
        personIntro = nonEmptyText(doctor, "introduction", TextLength::Long, spaces(4));
        const json* doctorNum = dictionary(doctor, "doctorNum");
        caseNum = number(doctorNum, "beautifyNum").value_or(0);
        articleNum = number(doctorNum, "articleNum").value_or(0);
        projectItems = itemsOf(doctor, "place");
        break;
    }
    case kHospital: {
        const json* hospital = dictionary(dic, "hospital");
        name = nonEmptyText(hospital, "hospitalName", TextLength::Short, spaces(4));
        headurl = text(hospital, "headUrl").value_or("");
        hosiptitaltime = shownText(hospital, "businessHours", TextLength::Short).value_or("");
        hosipitalBuildTime = shownText(hospital, "buildTime", TextLength::Short).value_or("");
        hosipitalType = shownText(hospital, "type", TextLength::Short).value_or("");
        approve = number(hospital, "approve").value_or(0);
        doctorNum = number(hospital, "doctorNum").value_or(0);
        regTime = number(hospital, "createTime").value_or(0);
        province = shownText(hospital, "province", TextLength::Short).value_or(spaces(4));
        city = shownText(hospital, "city", TextLength::Short).value_or(spaces(4));
        address = shownText(hospital, "address", TextLength::Short).value_or(spaces(4));
        hosipitalIntro = nonEmptyText(hospital, "introduction", TextLength::Long, spaces(4));
        const json* hospitalNum = dictionary(hospital, "hospitalNum");
        caseNum = number(hospitalNum, "beautifyNum").value_or(0);
        articleNum = number(hospitalNum, "articleNum").value_or(0);
        doctors = std::make_shared<std::vector<std::shared_ptr<QVSDoctorBean>>>();
        if (const json* entries = array(hospital, "doctors")) {
            for (const json& entry : *entries)
                doctors->push_back(hospitalDoctor(entry));
        }
        break;
    }
    default:
        return;
    }
    location = *province + "  " + *city;
}

void QVSPersonInfoBean::initWithUserInfoBean(const QVSUserInfoBean& user)
{
    *this = QVSPersonInfoBean();
    userid = user.userid;
    name = user.nickname;
    city = user.fromCity;
    province = user.fromProvince;
    age = user.age;
    level = user.level;
    type = user.type;
    headurl = user.headUrl;
    approve = user.approve;
    sex = user.sex;
    money = user.money;
    shape = user.shape;
    shapeNum = user.shapeNum;
    levelString = user.levelString;
}

std::shared_ptr<QVSUserInfoBean> QVSPersonInfoBean::change2UserInfoBean(const QVSUserInfoBean& current) const
{
    auto user = std::make_shared<QVSUserInfoBean>();
    user->age = age;
    user->approve = approve;
    user->fromCity = city;
    user->fromProvince = province;
    user->headUrl = headurl;
    user->level = level;
    user->nickname = name;
    user->sex = sex;
    user->type = type;
    user->money = money;
    user->shapeNum = shapeNum;
    user->shape = shape;
    user->levelString = levelString;
    // The account itself stays the signed-in one's.
    user->userid = current.userid;
    user->status = current.status;
    user->loginCode = current.loginCode;
    user->loginTime = current.loginTime;
    user->openid = current.openid;
    user->isFirst = current.isFirst;
    user->source = current.source;
    return user;
}

json QVSPersonInfoBean::getUserDic() const
{
    return Body()
        .add("userid", userid)
        .add("type", type)
        .add("headUrl", headurl)
        .add("nickname", name)
        .add("sex", sex)
        .add("age", age)
        .add("province", province)
        .add("city", city)
        .add("introduction", personIntro)
        .add("beautifyWhere", itemIds(changedItem))
        .add("wantWhere", itemIds(wantChangeItem))
        .take();
}

json QVSPersonInfoBean::getDoctorDic()
{
    if (!hospitalId)
        hospitalId = 0;
    return Body()
        .add("doctorId", userid)
        .add("doctorName", name)
        .add("headUrl", headurl)
        .add("hospitalId", hospitalId)
        .add("hospitalName", hospitalName)
        .add("sex", sex)
        .add("province", province)
        .add("city", city)
        .add("position", title)
        .add("workTime", doctortime)
        .add("introduction", personIntro)
        .add("place", itemIds(projectItems))
        .take();
}

json QVSPersonInfoBean::getHospitalDic() const
{
    return Body()
        .add("hospitalId", userid)
        .add("headUrl", headurl)
        .add("hospitalName", name)
        .add("type", hosipitalType)
        .add("buildTime", hosipitalBuildTime)
        .add("province", province)
        .add("city", city)
        .add("address", address)
        .add("businessHours", hosiptitaltime)
        .add("introduction", hosipitalIntro)
        .take();
}
