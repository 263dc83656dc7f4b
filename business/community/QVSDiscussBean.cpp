/*
 * Turns a post object from the server into the fields of a bean, and describes which of those
 * fields the post table stores. A bean is filled in full by initWithDic(), and later patched by
 * refreshWithDic() with what a publishing reply contains. The two read different layouts: the
 * first finds the counters inside "articleNum", the second at the top level. Picture beans are
 * parsed once per fill, and the address lists are derived from them, so the lists must be rebuilt
 * whenever those beans change.
 */
#include "business/community/QVSDiscussBean.h"

#include <nlohmann/json.hpp>

#include "basicframework/QVSBeanClass.h"
#include "business/community/QVSExtandBean.h"
#include "business/community/QVSPresentValue.h"
#include "business/user/QVSMyLikeHandler.h"
#include "business/user/QVSReplyValue.h"
#include "business/user/QVSUserInfoBean.h"

using nlohmann::json;
using namespace QVSReplyValue;
using QVSPresentValue::readNumber;
using QVSPresentValue::readText;

namespace {

// The comma expression calls staticBeanClass() for its effect during static initialization and
// keeps only true, so the table is built without waiting for a first caller.
const bool QVSDiscussBeanRegistered = (QVSDiscussBean::staticBeanClass(), true);

// Content and summary show this run of spaces when the server sends nothing readable.
constexpr std::size_t kBlankTextSpaces = 5;
constexpr char kThumbnailWidth[] = "260";

}  // namespace

// The static table is built on the first call, and later calls return the same object. Its names
// are column names, which differ from the reply's keys: the column "comment_num" is filled from
// the key "commentNum".
const QVSBeanClass& QVSDiscussBean::staticBeanClass()
{
    using B = QVSDiscussBean;
    // The post table has no column for score, summery or the derived fields.
    static const QVSBeanClass table = QVSBeanClass::of<B>({
        QVSBeanField::make("_ID", &B::ID),
        QVSBeanField::make("aid", &B::aid),
        QVSBeanField::make("comment_num", &B::comment_num),
        QVSBeanField::make("comment_time", &B::comment_time),
        QVSBeanField::make("content", &B::content),
        QVSBeanField::make("create_time", &B::create_time),
        QVSBeanField::make("ding_num", &B::ding_num),
        QVSBeanField::make("display", &B::display),
        QVSBeanField::make("hightlight", &B::hightlight),
        QVSBeanField::make("istop", &B::istop),
        QVSBeanField::make("personHeadDataBo", &B::personHeadDataBo),
        QVSBeanField::make("status", &B::status),
        QVSBeanField::make("title", &B::title),
        QVSBeanField::make("userid", &B::userid),
        QVSBeanField::make("view_num", &B::view_num),
        QVSBeanField::make("photo", &B::photo),
        QVSBeanField::make("mark", &B::mark),
        QVSBeanField::make("type", &B::type),
    });
    return table;
}

QVSDiscussBean::QVSDiscussBean(const json* dic) { initWithDic(dic); }

// The order of steps matters: aid must be read before the like lookup, ding_num before its
// correction, and expandInfo before the picture lists are chosen.
void QVSDiscussBean::initWithDic(const json* dic)
{
    aid = number(dic, "aid").value_or(0);
    const json* counters = dictionary(dic, "articleNum");
    comment_num = number(counters, "commentNum").value_or(0);
    ding_num = number(counters, "dingNum").value_or(0);
    view_num = number(counters, "viewNum").value_or(0);
    content = shownText(dic, "content", TextLength::Long);
    // A fallback for a missing value alone would let through text that arrived but has nothing
    // visible in it, so blankness is tested on the result.
    if (isBlank(content))
        content = spaces(kBlankTextSpaces);
    summery = shownText(dic, "summery", TextLength::Long);
    if (isBlank(summery))
        summery = spaces(kBlankTextSpaces);
    create_time = number(dic, "createTime").value_or(0);
    comment_time = number(dic, "commentTime").value_or(0);
    display = number(dic, "display").value_or(0);
    hightlight = number(dic, "hightlight").value_or(0);
    istop = number(dic, "istop").value_or(0);
    mark = shownText(dic, "mark", TextLength::Short).value_or("");
    status = number(dic, "status").value_or(0);
    title = shownText(dic, "title", TextLength::Short).value_or("");
    userid = number(dic, "userid").value_or(0);
    score = number(dic, "score").value_or(0);
    // Created even when the reply has no "extend", because the choice of picture list below
    // dereferences it without a test.
    expandInfo = std::make_shared<QVSExtandBean>(dictionary(dic, "extend"));

    _bigUrlsBean = QVSPicBean::picBeans(array(dic, "photoes"));
    _bigUrls = QVSPicBean::bigUrls(_bigUrlsBean);
    // A special post shows one large picture at full size.
    _picUrls = expandInfo->isSpesial == 1 ? QVSPicBean::bigUrls(_bigUrlsBean)
                                          : QVSPicBean::smallUrls(_bigUrlsBean, kThumbnailWidth);
    _userInfo = std::make_shared<QVSUserInfoBean>(dictionary(dic, "user"));

    // The like flag comes from the like handler on the device, not from the reply, whose count may
    // not include it yet. A liked post with a count of 0 becomes 1, while a count of 7 stays 7.
    _isLike = QVSMyLikeHandler::defaultHandler().isLike(aid);
    if (_isLike && ding_num == 0)
        ding_num = 1;
}

// Fields with no line here, such as comment_time, expandInfo and _isLike, keep the values they had
// before.
void QVSDiscussBean::refreshWithDic(const json* dic)
{
    readNumber(dic, "aid", aid);
    readNumber(dic, "commentNum", comment_num);
    readText(dic, "content", TextLength::Long, content);
    readNumber(dic, "createTime", create_time);
    readNumber(dic, "dingNum", ding_num);
    readNumber(dic, "display", display);
    readNumber(dic, "hightlight", hightlight);
    readNumber(dic, "istop", istop);
    readText(dic, "mark", TextLength::Short, mark);
    readNumber(dic, "status", status);
    readText(dic, "title", TextLength::Short, title);
    readNumber(dic, "userid", userid);
    readNumber(dic, "viewNum", view_num);
    readNumber(dic, "score", score);
    readText(dic, "summery", TextLength::Long, summery);
    // The author is replaced as a whole, not merged. Code that still holds the old shared pointer
    // goes on seeing the old author.
    if (const json* user = dictionary(dic, "user"))
        _userInfo = std::make_shared<QVSUserInfoBean>(user);
    if (const json* photoes = array(dic, "photoes")) {
        _bigUrlsBean = QVSPicBean::picBeans(photoes);
        _bigUrls = QVSPicBean::bigUrls(_bigUrlsBean);
        _picUrls = QVSPicBean::bigUrls(_bigUrlsBean);
    }
}
