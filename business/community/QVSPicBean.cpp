/*
 * Builds picture beans from a "photoes" array and derives the address lists that screens use.
 * picBeans() runs initWithDic() on each element, and bigUrls() and smallUrls() then walk the
 * resulting list.
 */
#include "business/community/QVSPicBean.h"

#include <nlohmann/json.hpp>

#include "basicframework/ObjectExtension.h"
#include "basicframework/QVSTypeConverter.h"
#include "business/user/QVSReplyValue.h"

using nlohmann::json;
using namespace QVSReplyValue;

QVSPicBean::QVSPicBean(const json* dic) { initWithDic(dic); }

void QVSPicBean::initWithDic(const json* dic)
{
    picurl = text(dic, "url");
    width = ObjectExtension::asFloat(member(dic, "w"));
    height = ObjectExtension::asFloat(member(dic, "h"));
    status = static_cast<std::int32_t>(number(dic, "status").value_or(0));
    desc = shownText(dic, "desc", TextLength::Long).value_or("");
    // Blank captions skip the conversion and stay as they are; the check also guards the
    // dereference.
    if (!isBlank(desc))
        desc = QVSTypeConverter::getDefaultStypeString(*desc);
}

QVSPicList QVSPicBean::picBeans(const json* photoes)
{
    auto beans = std::make_shared<std::vector<std::shared_ptr<QVSPicBean>>>();
    if (photoes && photoes->is_array()) {
        for (const auto& photo : *photoes)
            beans->push_back(std::make_shared<QVSPicBean>(&photo));
    }
    return beans;
}

QVSUrlList QVSPicBean::bigUrls(const QVSPicList& beans)
{
    auto urls = std::make_shared<std::vector<std::string>>();
    if (beans) {
        // One entry is pushed per bean, even without an address, so index i means the same picture
        // in both address lists. The beans must not be null.
        for (const auto& bean : *beans)
            urls->push_back(bean->picurl.value_or(""));
    }
    return urls;
}

QVSUrlList QVSPicBean::smallUrls(const QVSPicList& beans, std::string_view width)
{
    auto urls = std::make_shared<std::vector<std::string>>();
    if (beans) {
        for (const auto& bean : *beans)
            urls->push_back(QVSTypeConverter::getSmallPicUrl(bean->picurl.value_or(""), width));
    }
    return urls;
}
