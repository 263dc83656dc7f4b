/*
 * Moves one account between three forms: a server reply, the optional fields in memory and the
 * keyed archive. Reading a reply ends with every field set and the level text built from the
 * others, while an archive round trip adds no defaults, so a field that held nothing comes back
 * holding nothing. The merge with a social platform's dictionary touches only what is still blank,
 * so it has to run after the reply has been read.
 */
#include "business/user/QVSUserInfoBean.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "basicframework/QVSTypeConverter.h"
#include "business/user/QVSReplyValue.h"
#include "platform/foundation/JsonField.h"

using nlohmann::json;
using namespace QVSReplyValue;

namespace {

// A level shows a handful of emblems; a runaway count from a bad reply must not build a huge text.
constexpr long kMaxLevelEmblems = 100;
constexpr qvs::Size kEmblemSize{11, 11};

// Archive values: only what the field's kind can hold.
void decode(const json& coder, const char* key, std::optional<long>& field)
{
    // A text such as "30" under a number key fails is_number(), so the field ends up holding
    // nothing instead of a converted 30.
    const json* value = qvs::JsonField::member(&coder, key);
    field = value && value->is_number() ? qvs::JsonField::numberOf(value) : std::nullopt;
}

// The field's type picks the overload. Both assign in every case, so a bean that is decoded again
// keeps no earlier value.
void decode(const json& coder, const char* key, std::optional<std::string>& field)
{
    field = qvs::JsonField::string(&coder, key);
}

// Zero and "" count as values and are written; only a field that holds nothing is left out, which
// initWithCoder() then reads back as nothing.
template <class T>
void encode(json& coder, const char* key, const std::optional<T>& field)
{
    if (field)
        coder[key] = *field;
}

}  // namespace

QVSUserInfoBean::QVSUserInfoBean(const json* dic) { initWithDic(dic); }

// Level 12 with shapeNum 3 gives "Lv.12 " and then the same emblem text three times.
std::string QVSUserInfoBean::makeLevelString(long level, long shapeNum, const std::string& shape)
{
    std::string out = "Lv." + std::to_string(static_cast<int>(level)) + " ";
    // A shapeNum of 250 is cut to 100. A negative one passes the minimum unchanged and is stopped
    // by the test below, leaving just the "Lv." part.
    const long emblems = std::min(static_cast<long>(static_cast<int>(shapeNum)), kMaxLevelEmblems);
    if (emblems > 0) {
        // Made once, outside the loop, as each round appends the same text.
        const std::string emblem = QVSTypeConverter::getLevelString(shape, kEmblemSize);
        for (long i = 0; i < emblems; ++i)
            out += emblem;
    }
    return out;
}

void QVSUserInfoBean::initWithDic(const json* dic)
{
    age = number(dic, "age").value_or(0);
    if (const json* levelShape = dictionary(dic, "levelShape")) {
        shape = shownText(levelShape, "shape", TextLength::Short);
        shapeNum = number(levelShape, "shapeNum");
    } else {
        // Clears what an earlier fill may have left, so that the two defaults below apply to a
        // reused bean as well.
        shape.reset();
        shapeNum.reset();
    }
    // These defaults serve both branches: no "levelShape" at all, or one that lacks a usable
    // entry.
    if (!shape)
        shape = spaces(6);
    if (!shapeNum)
        shapeNum = 0;
    approve = number(dic, "approve").value_or(0);
    // A reply calls these "city" and "province"; the archive uses "fromCity" and "fromProvince".
    // The two sets of keys must not be mixed.
    fromCity = shownText(dic, "city", TextLength::Short).value_or("");
    fromProvince = shownText(dic, "province", TextLength::Short).value_or("");
    headUrl = text(dic, "headUrl").value_or("");
    level = number(dic, "level").value_or(0);
    money = number(dic, "money").value_or(0);
    // The spaces still count as blank after trimming, so refreshInfoFromThirdParty() can replace
    // them and isNeedFillProfile() still reports the profile as incomplete.
    nickname = nonEmptyText(dic, "nickname", TextLength::Short, spaces(11));
    sex = number(dic, "sex").value_or(0);
    type = number(dic, "type").value_or(0);
    userid = number(dic, "userid").value_or(0);
    status = number(dic, "status").value_or(0);
    loginCode = number(dic, "loginCode").value_or(0);
    loginTime = number(dic, "loginTime").value_or(0);
    openid = text(dic, "openid").value_or("");
    isFirst = number(dic, "isFirst").value_or(0);
    source = number(dic, "source").value_or(kDefaultSource);
    // Has to stay last: it dereferences level, shapeNum and shape, which surely hold values only
    // after the lines above. Level 3 without a "levelShape" gives "Lv.3 ".
    levelString = makeLevelString(*level, *shapeNum, *shape);
}

json QVSUserInfoBean::encodeWithCoder() const
{
    // An explicit object, so that a bean holding nothing encodes as {} and not as JSON null.
    json coder = json::object();
    encode(coder, "age", age);
    encode(coder, "approve", approve);
    encode(coder, "fromCity", fromCity);
    encode(coder, "fromProvince", fromProvince);
    encode(coder, "headUrl", headUrl);
    encode(coder, "level", level);
    encode(coder, "nickname", nickname);
    encode(coder, "sex", sex);
    encode(coder, "type", type);
    encode(coder, "userid", userid);
    encode(coder, "status", status);
    encode(coder, "loginCode", loginCode);
    encode(coder, "loginTime", loginTime);
    encode(coder, "openid", openid);
    encode(coder, "isFirst", isFirst);
    encode(coder, "source", source);
    encode(coder, "money", money);
    // The key initWithCoder() reads; without this line the level text would be lost on the next
    // load.
    encode(coder, "leveString", levelString);
    encode(coder, "shape", shape);
    encode(coder, "shapeNum", shapeNum);
    encode(coder, "levelString", levelString);
    return coder;
}

// The level text is taken as stored, not rebuilt from level, shape and shapeNum.
void QVSUserInfoBean::initWithCoder(const json& coder)
{
    // Stands in for a coder that is not an object, so every lookup misses and every field is
    // cleared. Static, so the reference below stays valid.
    static const json empty = json::object();
    const json& keys = coder.is_object() ? coder : empty;
    decode(keys, "age", age);
    decode(keys, "approve", approve);
    decode(keys, "fromCity", fromCity);
    decode(keys, "fromProvince", fromProvince);
    decode(keys, "headUrl", headUrl);
    decode(keys, "level", level);
    decode(keys, "nickname", nickname);
    decode(keys, "sex", sex);
    decode(keys, "type", type);
    decode(keys, "userid", userid);
    decode(keys, "status", status);
    decode(keys, "loginCode", loginCode);
    decode(keys, "loginTime", loginTime);
    decode(keys, "openid", openid);
    decode(keys, "isFirst", isFirst);
    decode(keys, "source", source);
    decode(keys, "money", money);
    // Written twice, read from the older key only.
    decode(keys, "leveString", levelString);
    decode(keys, "shape", shape);
    decode(keys, "shapeNum", shapeNum);
}

void QVSUserInfoBean::refreshInfoFromThirdParty(const json& dic)
{
    // Age is replaced only when it is nothing or 0: a stored 25 stays whatever the platform says.
    // A platform value that cannot be read as a number changes nothing.
    if (member(&dic, "age") && age.value_or(0) == 0) {
        if (auto value = number(&dic, "age"))
            age = value;
    }
    // The address as it is; the texts shown kept as a reply's are.
    auto fill = [&dic](std::optional<std::string>& field, const char* key, bool shown = true) {
        // A field with visible text wins over the platform's, so a nickname the user already has
        // is never overwritten here.
        if (!member(&dic, key) || !isBlank(field))
            return;
        if (auto value = shown ? shownText(&dic, key, TextLength::Short) : text(&dic, key))
            field = std::move(value);
    };
    fill(fromCity, "city");
    fill(fromProvince, "province");
    fill(headUrl, "headUrl", false);
    fill(nickname, "nickname");
}
