#pragma once
// The record behind a personal page and the profile editor, for the three account kinds:
// ordinary user (1), hospital (2) and doctor (3). Filled from the reply of "/api/home/%ld" or
// from an author's QVSUserInfoBean; turns back into a QVSUserInfoBean after an edit and makes
// the bodies of the three profile updates. The lists are mutable arrays shared with the
// screens that edit them (nothing until a kind that has them is read).

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "business/reference/QVSItemBean.h"

class QVSUserInfoBean;
class QVSDoctorBean;

class QVSPersonInfoBean {
public:
    QVSPersonInfoBean() = default;
    explicit QVSPersonInfoBean(const nlohmann::json* dic);

    // From the "obj" of "/api/home/%ld": "userid", "type" and, by the kind, "user", "doctor" or
    // "hospital". The fields of the kind found get their defaults when missing; another kind
    // (or nothing) fills only userid and type.
    void initWithDic(const nlohmann::json* dic);
    // Copies the profile fields of an author reference; no location, no lists.
    void initWithUserInfoBean(const QVSUserInfoBean& user);

    // A new user with this record's profile fields and `current`'s account fields (id,
    // status, login code and time, open id, first-login flag, source).
    std::shared_ptr<QVSUserInfoBean> change2UserInfoBean(const QVSUserInfoBean& current) const;

    // Bodies of "/api/my/personinfo/update", "/api/my/doctorinfo/update" and
    // "/api/my/hospitalinfo/update". A property that holds nothing is left out (the server
    // keeps its value), an item list too; a list that is there goes out as
    // [{"itemId": id}, ...]. getDoctorDic first sets a missing hospitalId to 0.
    nlohmann::json getUserDic() const;
    nlohmann::json getDoctorDic();
    nlohmann::json getHospitalDic() const;

    std::optional<long> type;
    std::optional<long> userid;
    std::optional<std::string> name;
    std::optional<std::string> headurl;
    std::optional<long> approve;
    std::optional<long> age;
    std::optional<long> sex;
    std::optional<std::string> province;
    std::optional<std::string> city;
    std::optional<std::string> location;  // province, two spaces, city
    std::optional<long> level;
    std::optional<std::string> levelString;
    std::optional<long> shapeNum;
    std::optional<std::string> shape;
    std::optional<std::string> mark;  // never filled
    std::optional<std::string> personIntro;
    std::optional<long> regTime;
    QVSItemList changedItem;
    QVSItemList wantChangeItem;
    std::optional<long> beautyNum;
    std::optional<long> articleNum;
    std::optional<long> money;
    std::optional<long> hospitalId;
    std::optional<std::string> hospitalName;
    std::optional<std::string> title;
    std::optional<std::string> doctortime;
    std::optional<long> caseNum;
    QVSItemList projectItems;
    std::optional<long> doctorNum;
    std::optional<std::string> hosipitalType;
    std::optional<std::string> hosipitalBuildTime;
    std::optional<std::string> hosipitalIntro;
    std::optional<std::string> hosiptitaltime;
    std::shared_ptr<std::vector<std::shared_ptr<QVSDoctorBean>>> doctors;
    std::optional<std::string> address;
};
