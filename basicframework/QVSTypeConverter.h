#pragma once
// Turns codes and data of the domain into what the screens show or send: the sex text, the
// link markup of reply lines, item lists and addresses for the rich-text label, the project
// items' ids and positions, the grey placeholder picture, thumbnail addresses, the weighted
// length that input limits are counted in, level icons and the cipher of mobile numbers.
//
// Values from outside (nicknames, item names, user text, addresses) enter the markup with
// "<" and ">" written as "&lt;" and "&gt;", and an href carries no quote or angle bracket
// unencoded, so that no text can forge a tag or a link. Stateless; any thread may call.

#include "platform/graphics/Geometry.h"

#include <memory>
#include <string>
#include <string_view>

namespace qvs {
class Image;
}

class QVSTypeConverter {
public:
    QVSTypeConverter() = delete;

    // Setting holding the 32 hexadecimal digits of the phone-number cipher's key.
    static constexpr char kPhoneCipherKeySetting[] = "phoneNumberCipherKey";

    // "男" for 2, "女" for 1, "请选择" otherwise.
    static std::string getSex(int code);
    // The user id of a link target as the label reports it, quotes included ("'userid:12'");
    // 0 when there is no ":" part.
    static long getUserIdByTag(std::string_view tag);
    // "回复<a href='userid:..'>nickname</a>:text". The text is markup already (the output of
    // checkStringHasURL) and goes in as it is; the nickname is escaped.
    static std::string getReplyToUserString(long userId, std::string_view nickname, std::string_view text);
    // One link "<a href='itembean:id,name'>name,</a>" per item, in order. Items are beans (or
    // pointers to beans) with the members itemId and itemName.
    template <class Items>
    static std::string getDoctorItemsString(const Items& items);
    static std::string getDoctorItemLink(long itemId, std::string_view itemName);
    // Text from outside made safe to stand between markup tags ("<" and ">" as the label's
    // two entities), for a rich label: only as much as its parse keeps (kMaxParsedMarkupBytes)
    // and a character or so past it, since escaping another user's megabyte name whole cost
    // the screen more than the parse of what it shows.
    static std::string markupText(std::string_view text);

    // Position 1 to 10 of a project item; 0 for an id not in the table.
    static int getProjectItemByID(long itemId);
    // Id of the project item at a position; 0 for positions outside 1 to 10.
    static long getProjectItemID(int position);

    // A "#f0f0f0" picture of the rectangle's size with the package icon "pic_s_auto.png"
    // drawn in its middle, at scale 2; nothing for an empty rectangle. One picture a size,
    // shared by the views that show it while any does, and never more pixels than the screen
    // has: a placeholder far taller than the screen is drawn at a lower scale.
    static std::shared_ptr<const qvs::Image> getPlaceHolderImage(const qvs::Rect& rect);
    // ".../b.jpg" with width "200" gives ".../b.200.jpg"; addresses with fewer than two dots
    // come back unchanged.
    static std::string getSmallPicUrl(std::string_view url, std::string_view width);
    // Each UTF-16 unit from "0" to "u" weighs one half, every other one; the sum cut to a whole.
    static int totalStringLength(std::string_view text);
    // Plain text to markup: every web address becomes "<a href='..'>..</a>".
    static std::string checkStringHasURL(std::string_view text);
    // Plain text (a nickname) to markup that shows it as it is.
    static std::string markupPlainText(std::string_view text);
    static std::string checkStyle(std::string_view text);
    static std::string getDefaultStypeString(std::string_view text);
    // Level icon markup: "x" heart, "z" diamond, "h" crown, anything else heart.
    static std::string getLevelString(std::string_view level, qvs::Size size);
    // AES-128-CBC, PKCS#7, zero IV, key from the setting; upper-case hexadecimal. Empty when
    // the key setting is not 32 hexadecimal digits.
    static std::string getHexAESString(std::string_view text);

private:
    template <class Item>
    static const auto& bean(const Item& item)
    {
        if constexpr (requires { *item; })
            return *item;
        else
            return item;
    }
};

template <class Items>
std::string QVSTypeConverter::getDoctorItemsString(const Items& items)
{
    std::string out;
    for (const auto& item : items) {
        if constexpr (requires { static_cast<bool>(item); }) {
            if (!item)
                continue;
        }
        const auto& itemBean = bean(item);
        out += getDoctorItemLink(static_cast<long>(itemBean.itemId), itemBean.itemName);
    }
    return out;
}
