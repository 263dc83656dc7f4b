#pragma once
// One account as the server describes it: the signed-in user, and the author, sender or
// addressee embedded in records, posts, floors, comments and messages. Number and text fields
// may hold nothing (a plain bean, or one read back from an archive that lacks the key);
// initWithDic() gives every field a value.

#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

class QVSUserInfoBean {
public:
    // The server's source value when it sends none.
    static constexpr long kDefaultSource = 9;

    // Plain init: every field holds nothing.
    QVSUserInfoBean() = default;
    // alloc + initWithDic().
    explicit QVSUserInfoBean(const nlohmann::json* dic);

    // Fills every field from a reply's user object. Nothing, a value that is not an object, an
    // empty object, JSON nulls and values of the wrong kind give the defaults: numbers 0,
    // texts "", nickname eleven spaces (also when empty), shape six spaces, source 9.
    void initWithDic(const nlohmann::json* dic);

    // The archive's keyed dictionary: only the fields that hold a value; the level text under
    // both "leveString" and "levelString".
    nlohmann::json encodeWithCoder() const;
    // Reads the fields back from their keys (the level text from "leveString" only); a missing
    // key, or a value of the wrong kind, leaves the field holding nothing. No defaults.
    void initWithCoder(const nlohmann::json& coder);

    // After a social-account login: age, city, province, avatar and nickname that the server
    // left blank (age 0, texts blank after trimming) are taken from the platform's
    // dictionary ("age", "city", "province", "headUrl", "nickname") when it holds them.
    void refreshInfoFromThirdParty(const nlohmann::json& dic);

    // "Lv.<level> " followed by shapeNum emblems of `shape` at 11 x 11 points.
    static std::string makeLevelString(long level, long shapeNum, const std::string& shape);

    // Fields in declaration order.
    std::optional<long> age;
    std::optional<std::string> shape;
    std::optional<long> shapeNum;
    std::optional<std::string> levelString;
    std::optional<long> approve;
    std::optional<std::string> fromCity;
    std::optional<std::string> fromProvince;
    std::optional<std::string> headUrl;
    std::optional<long> level;
    std::optional<long> money;
    std::optional<std::string> nickname;
    std::optional<long> sex;
    std::optional<long> type;  // 1 ordinary user, 2 hospital, 3 doctor
    std::optional<long> userid;
    std::optional<long> status;
    std::optional<long> loginCode;
    std::optional<long> loginTime;
    std::optional<std::string> openid;
    std::optional<long> isFirst;
    std::optional<long> source;
};
