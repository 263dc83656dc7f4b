/*
 * Builds whole HTML pages as strings, from fixed text for the two legal pages and from JSON for a
 * record, a post or a diary book. The page methods gather a body from small helpers (author line,
 * paragraphs, photos), add the footer and hand it to page(), which wraps it in head, style and
 * heading. page() escapes the title but inserts the body as it is, so text from the JSON has to
 * pass through escapeHtml before it joins a body. No state is kept between calls.
 */
#include "tools/sample-server/SamplePages.h"

#include <ctime>
#include <string_view>

using nlohmann::json;

namespace qvs::sample {
namespace {

// page() writes this into each page's head, so a page needs no second request for its style. The
// class names have to match those the builders below write.
constexpr char kStyle[] = R"css(
body { margin: 0; padding: 12px 14px 24px; background: #ffffff; color: #333333; font-size: 15px; line-height: 1.6; }
h1 { font-size: 20px; color: #222222; margin: 4px 0 10px; }
h2 { font-size: 17px; color: #f7a442; margin: 18px 0 6px; }
h3 { font-size: 15px; color: #444444; margin: 12px 0 4px; }
p { margin: 6px 0; }
.meta { color: #999999; font-size: 12px; margin: 0 0 10px; }
.tag { color: #ffffff; background: #f7a442; padding: 1px 6px; font-size: 12px; }
.note { background: #fff6ea; border-left: 3px solid #f7a442; padding: 6px 10px; color: #666666; font-size: 13px; }
.photo { display: block; width: 100%; margin: 8px 0; }
ul, ol { padding-left: 22px; margin: 6px 0; }
li { margin: 2px 0; }
a { color: #e8768a; text-decoration: none; }
.foot { color: #aaaaaa; font-size: 12px; text-align: center; margin-top: 20px; border-top: 1px solid #eeeeee; padding-top: 10px; }
)css";

// Takes seconds since 1970 and gives the day in the server's own time zone, so the same moment can
// show another date on another machine. localtime_r fills the caller's tm instead of a shared one,
// which keeps concurrent requests apart.
std::string dateText(long long seconds) {
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d", &tm);
    return buffer;
}

// One paragraph for each line that is not empty. For "a\n\nb" the starts are 0, 2 and 3: the
// middle line is empty and dropped, then start becomes 5, past the size of 4, and the loop ends.
// An empty text gives an empty string.
std::string paragraphs(const std::string& text) {
    std::string html;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty()) html += "<p>" + SamplePages::escapeHtml(line) + "</p>";
        start = end + 1;
    }
    return html;
}

std::string photos(const json& article) {
    std::string html;
    for (const auto& photo : article.value("photoes", json::array())) {
        // value() throws on anything but an object, so a stray entry is skipped before its members
        // are read.
        if (!photo.is_object()) continue;
        html += "<img class=\"photo\" src=\"" + SamplePages::escapeHtml(photo.value("url", "")) + "\"";
        // A 600 by 800 picture gets the height 292 * 800 / 600 = 389, rounded down. When either
        // side is missing or zero, both attributes are left out, which also avoids dividing by
        // zero.
        int w = photo.value("w", 0), h = photo.value("h", 0);
        // The height the picture will take at the page's width, so the text does not jump when it arrives.
        if (w > 0 && h > 0) html += " width=\"292\" height=\"" + std::to_string(292 * h / w) + "\"";
        html += ">";
        std::string desc = photo.value("desc", "");
        if (!desc.empty()) html += "<p class=\"meta\">" + SamplePages::escapeHtml(desc) + "</p>";
    }
    return html;
}

std::string author(const json& article) {
    // The const operator[] must not be asked for a missing key, hence contains() first. The two
    // branches make the expression a temporary copy, which the reference keeps alive to the end of
    // the function. The empty object as a fallback lets value() return its default where a null
    // would make it throw.
    const json& user = article.contains("user") && article["user"].is_object() ? article["user"] : json::object();
    return "<p class=\"meta\">" + SamplePages::escapeHtml(user.value("nickname", "Quvessa用户")) + " · " +
           dateText(article.value("createTime", 0LL)) + "</p>";
}

constexpr char kFoot[] = "<p class=\"foot\">来自 Quvessa 变美社区 · <a href=\"/m/agreement\">用户协议</a></p>";

}  // namespace

std::string SamplePages::addressedAt(std::string text, const std::string& webURL) {
    const std::string_view site = kProductSite;
    // The search goes on after the inserted address, not at its start, so an address that itself
    // contains the product's site cannot make the loop run forever.
    for (std::size_t at = text.find(site); at != std::string::npos; at = text.find(site, at + webURL.size()))
        text.replace(at, site.size(), webURL);
    return text;
}

// Quotes are escaped as well as angle brackets because photos() puts the result inside a
// double-quoted attribute. Working byte by byte leaves Chinese text whole, since the bytes of a
// multi-byte UTF-8 character are never ASCII. Text must pass through only once: a second pass
// would escape the ampersands of the first.
std::string SamplePages::escapeHtml(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '&': out += "&amp;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string SamplePages::page(const std::string& title, const std::string& body) {
    return "<!DOCTYPE html><html lang=\"zh-CN\"><head><meta charset=\"utf-8\"><meta name=\"viewport\" "
           "content=\"width=device-width, initial-scale=1\"><title>" +
           escapeHtml(title) + "</title><style>" + kStyle + "</style></head><body><h1>" + escapeHtml(title) +
           "</h1>" + body + "</body></html>";
}

std::string SamplePages::agreement() {
    // This text and the footer are markup already and skip escapeHtml. The footer is made a
    // std::string because two character arrays cannot be joined with +.
    return page("Quvessa用户协议与隐私政策", R"html(
<p class="meta">更新日期：见应用内公告 · 生效前请仔细阅读</p>
<p class="note">欢迎使用 Quvessa。本协议是您与 Quvessa 之间关于使用本应用及相关服务的约定。您注册、登录或使用本应用，即表示您已阅读并同意本协议和<a href="/m/privacy">隐私政策</a>的全部内容。</p>
<h2>一、服务内容</h2>
<p>Quvessa 是一个记录与分享变美经历的社区。您可以在这里：</p>
<ul>
<li>创建变美记，按天记录术前术后的照片和感受；</li>
<li>在社区发表帖子、评论和回复，与其他用户交流；</li>
<li>浏览医生、医院和项目的公开信息，作为参考。</li>
</ul>
<p>本应用提供的信息仅供交流参考，不构成医疗建议。任何医疗决定请以正规医疗机构和执业医生的意见为准。</p>
<h2>二、账号注册与使用</h2>
<ol>
<li>您应使用本人手机号注册，并对账号下的一切行为负责。</li>
<li>请妥善保管密码，不要把账号转让、出借给他人使用。</li>
<li>如发现账号被他人盗用，请立即修改密码并通过“意见反馈”联系我们。</li>
<li>昵称、头像和个人资料不得冒充他人，不得含有违法或不良信息。</li>
</ol>
<h2>三、用户行为规范</h2>
<p>请真实记录、友善交流。您不得发布或传播以下内容：</p>
<ul>
<li>虚假的医疗信息、夸大的效果宣传或未经证实的广告；</li>
<li>他人的照片、病历、联系方式等隐私信息；</li>
<li>色情、暴力、歧视、谩骂、人身攻击等内容；</li>
<li>违反法律法规或侵犯他人合法权益的其他内容。</li>
</ul>
<p>对违反规范的内容，我们有权删除，并视情节对账号采取限制发言、封禁等措施。</p>
<h2>四、内容的权利</h2>
<p>您在 Quvessa 发布的文字和图片，著作权归您本人所有。为了向其他用户展示这些内容，您授予 Quvessa 在本应用内免费使用、展示和传播的许可。您可以随时删除自己发布的内容，设为私密的变美记仅您本人可见。</p>
<h2>五、免责声明</h2>
<p>用户发布的内容仅代表其个人观点。Quvessa 不对用户之间的交流、线下就医的结果承担责任。因网络、设备故障或不可抗力导致的服务中断，我们会尽力恢复，但不承担由此造成的间接损失。</p>
<h2>六、未成年人</h2>
<p>未满十八周岁的用户应在监护人陪同下阅读本协议并使用本应用。我们不建议未成年人进行任何整形美容手术。</p>
<h2>七、协议的修改与终止</h2>
<p>我们可能根据业务调整修改本协议，修改后会在应用内公告。您继续使用本应用，即视为接受修改后的协议。您可以随时注销账号终止本协议。</p>
<h2>八、隐私政策摘要</h2>
<p>我们重视您的隐私，详细内容见<a href="/m/privacy">隐私政策全文</a>。摘要如下：</p>
<ul>
<li>我们只收集提供服务所必需的信息，例如手机号、昵称、您主动上传的照片；</li>
<li>未经您同意，我们不会向第三方提供您的个人信息，法律另有规定的除外；</li>
<li>您可以在“设置”中清除缓存，在个人主页编辑或删除您的资料和内容。</li>
</ul>
<h2>九、联系我们</h2>
<p>如对本协议有任何疑问，请在应用内“设置 → 意见反馈”告诉我们，我们会尽快回复。</p>
)html" + std::string(kFoot));
}

std::string SamplePages::privacy() {
    return page("Quvessa隐私政策", R"html(
<p class="note">本政策说明 Quvessa 如何收集、使用、保存和保护您的个人信息，以及您享有的权利。请您在使用本应用前仔细阅读。</p>
<h2>一、我们收集的信息</h2>
<ol>
<li><b>账号信息：</b>注册时的手机号、密码（加密保存）、昵称、头像、性别和年龄。</li>
<li><b>您发布的内容：</b>变美记、帖子、评论、回复以及其中的照片和文字。</li>
<li><b>设备信息：</b>设备型号、系统版本和应用版本，用于适配和排查故障。</li>
<li><b>使用记录：</b>浏览、点赞、收藏等操作记录，用于为您推荐感兴趣的内容。</li>
</ol>
<h2>二、我们如何使用信息</h2>
<ul>
<li>提供注册登录、发布、评论、消息提醒等基本功能；</li>
<li>保障账号和交易安全，识别违规内容；</li>
<li>在去除身份信息后进行统计分析，改进产品体验。</li>
</ul>
<h2>三、照片的特别说明</h2>
<p>术前术后的照片属于敏感信息。您可以选择把变美记设为私密，也可以随时删除任意一张照片。我们不会把您的照片用于广告宣传，除非事先得到您的书面同意。</p>
<h2>四、信息的共享</h2>
<p>我们不会出售您的个人信息。只有在以下情况，我们才会共享必要的信息：</p>
<ul>
<li>获得您的明确同意；</li>
<li>根据法律法规或有权机关的要求；</li>
<li>为保护您或其他用户的人身、财产安全所必需。</li>
</ul>
<h2>五、信息的保存与安全</h2>
<p>您的信息保存在中国境内的服务器上，采用加密传输和访问控制等措施保护。账号注销后，我们会在合理期限内删除或匿名化处理您的个人信息。</p>
<h2>六、您的权利</h2>
<ol>
<li>查询和更正您的个人资料；</li>
<li>删除您发布的内容；</li>
<li>清除本机缓存；</li>
<li>注销账号。</li>
</ol>
<h2>七、联系我们</h2>
<p>如您对本政策有任何疑问、意见或投诉，请通过应用内“意见反馈”联系我们。</p>
<p><a href="/m/agreement">返回用户协议</a></p>
)html" + std::string(kFoot));
}

std::string SamplePages::record(const json& record) {
    const json& beautify = record.contains("beautify") && record["beautify"].is_object() ? record["beautify"] : json::object();
    std::string body = author(record);
    // The day label appears from day 1 on; a missing day counts as 0 and shows none.
    int day = beautify.value("day", 0);
    if (day > 0) body += "<p><span class=\"tag\">术后第" + std::to_string(day) + "天</span></p>";
    body += paragraphs(record.value("content", "")) + photos(record);
    // Missing counts, or a missing "articleNum", show as 0, so the line always has its three
    // numbers.
    const json& counts = record.contains("articleNum") && record["articleNum"].is_object() ? record["articleNum"] : json::object();
    body += "<p class=\"meta\">浏览 " + std::to_string(counts.value("viewNum", 0)) + " · 喜欢 " +
            std::to_string(counts.value("dingNum", 0)) + " · 评论 " + std::to_string(counts.value("commentNum", 0)) + "</p>";
    return page(record.value("title", ""), body + kFoot);
}

// Like a record's page, but without the day label and the number of likes.
std::string SamplePages::post(const json& post) {
    std::string body = author(post) + paragraphs(post.value("content", "")) + photos(post);
    const json& counts = post.contains("articleNum") && post["articleNum"].is_object() ? post["articleNum"] : json::object();
    body += "<p class=\"meta\">浏览 " + std::to_string(counts.value("viewNum", 0)) + " · 评论 " +
            std::to_string(counts.value("commentNum", 0)) + "</p>";
    return page(post.value("title", ""), body + kFoot);
}

std::string SamplePages::series(const json& head, const std::vector<json>& records) {
    // The group holds the book's item, hospital, doctor and date. Each nested object is checked
    // before it is read, so a book without a hospital or doctor just leaves that part off the
    // line.
    const json& group = head.contains("group") && head["group"].is_object() ? head["group"] : json::object();
    std::string item = group.contains("topItem") && group["topItem"].is_object() ? group["topItem"].value("itemName", "") : "";
    std::string body;
    std::string hospital = group.contains("hospital") && group["hospital"].is_object()
                               ? group["hospital"].value("hospitalName", "")
                               : "";
    std::string doctor =
        group.contains("doctor") && group["doctor"].is_object() ? group["doctor"].value("doctorName", "") : "";
    body += "<p class=\"meta\">手术日期 " + dateText(group.value("operationTime", 0LL));
    if (!hospital.empty()) body += " · " + escapeHtml(hospital);
    if (!doctor.empty()) body += " · " + escapeHtml(doctor);
    body += "</p>";
    // The note stands in for the list, so a book without records still shows its heading and date.
    if (records.empty()) body += "<p class=\"note\">这本变美记还没有公开的记录。</p>";
    for (const json& record : records) {
        // The aid is written as a number and needs no escaping; the title comes from the JSON and
        // does.
        body += "<h2><a href=\"/m/beautify/" + std::to_string(record.value("aid", 0LL)) + "\">" +
                escapeHtml(record.value("title", "")) + "</a></h2>";
        body += paragraphs(record.value("content", "")) + photos(record);
    }
    // Without an item name the title is the fixed suffix alone.
    return page(item + "变美记", body + kFoot);
}

}  // namespace qvs::sample
