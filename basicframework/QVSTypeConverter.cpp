#include "basicframework/QVSTypeConverter.h"

#include "basicframework/DataExtension.h"
#include "basicframework/IcuRegex.h"
#include "basicframework/ObjectExtension.h"
#include "basicframework/StringExtension.h"
#include "platform/foundation/InputLimits.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Utf16.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Image.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <utility>
#include <iterator>

#include <openssl/evp.h>

namespace {

// The server's ids of the ten project items; position n is the entry at n - 1.
constexpr long kProjectItemIds[] = {293401, 400212, 293462, 400213, 400214,
                                    293606, 293585, 293599, 293616, 293632};

constexpr char kAddressPattern[] =
    R"(((http[s]{0,1}|ftp)://[a-zA-Z0-9\.\-]+\.([a-zA-Z]{2,4})(:\d+)?(/[a-zA-Z0-9\.\-~!@#$%^&*+?:_/=<>]*)?))"
    R"(|(www.[a-zA-Z0-9\.\-]+\.([a-zA-Z]{2,4})(:\d+)?(/[a-zA-Z0-9\.\-~!@#$%^&*+?:_/=<>]*)?))";

// Not the CJK range it looks like: unescaped, the class runs from "0" to "u". The input limits
// the server and the other screens agree on are counted with it as it stands.
constexpr char kHalfWeightPattern[] = "^[u4e00-u9fa5]";

// "#f0f0f0", the grey behind pictures still loading.
const qvs::Color kPlaceholderGrey = qvs::Color::rgba(0xf0 / 255.0, 0xf0 / 255.0, 0xf0 / 255.0);
constexpr char kPlaceholderIcon[] = "pic_s_auto.png";

// Text from outside, made safe to stand between tags: the label decodes exactly these two.
std::string markupText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
    return out;
}

// Text from outside inside an href between apostrophes: no quote may end the value and no
// bracket end the tag. The label hands the value on undecoded, so these are percent-encoded.
std::string hrefText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '\'': out += "%27"; break;
        case '"': out += "%22"; break;
        case '<': out += "%3C"; break;
        case '>': out += "%3E"; break;
        default: out += c;
        }
    }
    return out;
}

const icu::RegexPattern* addressPattern()
{
    static const auto pattern = IcuRegex::compile(kAddressPattern, UREGEX_CASE_INSENSITIVE);
    return pattern.get();
}

std::string utf8(const icu::UnicodeString& text, int32_t start, int32_t end)
{
    std::string out;
    text.tempSubStringBetween(start, end).toUTF8String(out);
    return out;
}

}  // namespace

std::string QVSTypeConverter::getSex(int code)
{
    if (code == 2)
        return "男";
    if (code == 1)
        return "女";
    return "请选择";
}

long QVSTypeConverter::getUserIdByTag(std::string_view tag)
{
    std::size_t length = qvs::utf16::length(tag);
    if (length < 2)
        return 0;
    std::string inner = qvs::utf16::substring(tag, 1, length - 2);
    std::size_t colon = inner.find(':');
    if (colon == std::string::npos)
        return 0;
    std::size_t next = inner.find(':', colon + 1);
    return ObjectExtension::integerValue(
        std::string_view(inner).substr(colon + 1, next == std::string::npos ? std::string::npos : next - colon - 1));
}

std::string QVSTypeConverter::getReplyToUserString(long userId, std::string_view nickname, std::string_view text)
{
    return "回复<a href='userid:" + std::to_string(userId) + "'>" + markupText(nickname) + "</a>:" +
           std::string(text);
}

std::string QVSTypeConverter::markupText(std::string_view text)
{
    // A few bytes past the parse's bound, whole characters: the parse still finds the text longer
    // than it keeps, and ends what it shows with its ellipsis, as it would for the whole text.
    constexpr std::size_t kKept = qvs::limits::kMaxParsedMarkupBytes + 4;
    return ::markupText(text.substr(0, qvs::utf16::utf8PrefixBytes(text, kKept)));
}

std::string QVSTypeConverter::getDoctorItemLink(long itemId, std::string_view itemName)
{
    return "<a href='itembean:" + std::to_string(itemId) + "," + hrefText(itemName) + "'>" + markupText(itemName) +
           ",</a>";
}

int QVSTypeConverter::getProjectItemByID(long itemId)
{
    for (std::size_t i = 0; i < std::size(kProjectItemIds); ++i)
        if (kProjectItemIds[i] == itemId)
            return static_cast<int>(i) + 1;
    return 0;
}

long QVSTypeConverter::getProjectItemID(int position)
{
    if (position < 1 || position > static_cast<int>(std::size(kProjectItemIds)))
        return 0;
    return kProjectItemIds[position - 1];
}

namespace {

// A placeholder's pixels: no more than the screen's (640 x 1136). A picture far taller than the
// screen gets its placeholder at a lower scale, shown at its size in points all the same.
constexpr double kMaxPlaceholderPixels = 640.0 * 1136.0;
constexpr double kPlaceholderScale = 2;
// The sizes looked up: the views on screen come in a few sizes (the cells' strips, a record's
// pictures).
constexpr std::size_t kSharedPlaceholderSizes = 16;

qvs::ImagePtr drawPlaceholder(qvs::Size size)
{
    const double scale =
        std::min(kPlaceholderScale, std::sqrt(kMaxPlaceholderPixels / (size.width * size.height)));
    qvs::Canvas canvas(size, scale, qvs::PixelFormat::RGBA);
    if (!canvas.isValid())
        return nullptr;
    canvas.setFillColor(kPlaceholderGrey);
    canvas.fillRect({0, 0, size.width, size.height});
    qvs::ImagePtr icon = qvs::Image::named(kPlaceholderIcon);
    if (icon) {
        qvs::Size iconSize = icon->size();
        canvas.drawImage(*icon, {(size.width - iconSize.width) / 2, (size.height - iconSize.height) / 2,
                                 iconSize.width, iconSize.height});
    }
    return canvas.makeImage();
}

}  // namespace

std::shared_ptr<const qvs::Image> QVSTypeConverter::getPlaceHolderImage(const qvs::Rect& rect)
{
    const qvs::Size size = rect.size;
    if (!(size.width > 0) || !(size.height > 0) || !std::isfinite(size.width * size.height))
        return nullptr;
    // Shared while a view shows it, and let go with the last one: no placeholder outlives the
    // views that show it.
    static std::mutex mutex;
    static std::list<std::pair<qvs::Size, std::weak_ptr<const qvs::Image>>> shared;  // the last asked first
    std::lock_guard lock(mutex);
    for (auto it = shared.begin(); it != shared.end();) {
        qvs::ImagePtr image = it->second.lock();
        if (!image) {
            it = shared.erase(it);
        } else if (it->first == size) {
            shared.splice(shared.begin(), shared, it);
            return image;
        } else {
            ++it;
        }
    }
    qvs::ImagePtr image = drawPlaceholder(size);
    if (!image)
        return nullptr;
    shared.emplace_front(size, image);
    if (shared.size() > kSharedPlaceholderSizes)
        shared.pop_back();
    return image;
}

std::string QVSTypeConverter::getSmallPicUrl(std::string_view url, std::string_view width)
{
    std::size_t lastDot = url.rfind('.');
    // Fewer than three parts at "." means at most one dot.
    if (lastDot == std::string_view::npos || url.find('.') == lastDot)
        return std::string(url);
    std::string out(url.substr(0, lastDot + 1));
    out += width;
    out += '.';
    out += url.substr(lastDot + 1);
    return out;
}

int QVSTypeConverter::totalStringLength(std::string_view text)
{
    static const auto pattern = IcuRegex::compile(kHalfWeightPattern);
    float total = 0;
    for (char16_t unit : qvs::utf16::fromUtf8(text))
        total += IcuRegex::findsIn(pattern.get(), icu::UnicodeString(unit)) ? 0.5f : 1.0f;
    return static_cast<int>(total);
}

std::string QVSTypeConverter::checkStringHasURL(std::string_view text)
{
    icu::UnicodeString source = IcuRegex::unicode(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(addressPattern()->matcher(source, status));
    if (U_FAILURE(status))
        return markupText(text);
    // Matching the untouched text from each match's end is the same as searching on behind
    // each inserted link, and keeps the inserted markup out of the search.
    std::string out;
    int32_t done = 0;
    while (matcher->find()) {
        int32_t start = matcher->start(status), end = matcher->end(status);
        if (U_FAILURE(status))
            break;
        std::string address = utf8(source, start, end);
        out += markupText(utf8(source, done, start));
        out += "<a href='" + hrefText(address) + "'>" + markupText(address) + "</a>";
        done = end;
    }
    out += markupText(utf8(source, done, source.length()));
    return out;
}

std::string QVSTypeConverter::markupPlainText(std::string_view text) { return markupText(text); }

std::string QVSTypeConverter::checkStyle(std::string_view text) { return std::string(text); }

std::string QVSTypeConverter::getDefaultStypeString(std::string_view text) { return std::string(text); }

std::string QVSTypeConverter::getLevelString(std::string_view level, qvs::Size size)
{
    int type = 8;  // heart
    if (level == "z")
        type = 9;  // diamond
    else if (level == "h")
        type = 10;  // crown
    return StringExtension::stringVexRichLabelWithType(type, size).value_or("");
}

std::string QVSTypeConverter::getHexAESString(std::string_view text)
{
    auto key = DataExtension::bytesFromHex(qvs::Settings::shared().string(kPhoneCipherKeySetting));
    if (!key || key->size() != 16)
        return {};
    const unsigned char iv[16] = {};
    DataExtension::Bytes cipher(text.size() + 16);
    int written = 0, finished = 0;
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(),
                                                                            &EVP_CIPHER_CTX_free);
    if (!context || EVP_EncryptInit_ex(context.get(), EVP_aes_128_cbc(), nullptr, key->data(), iv) != 1 ||
        EVP_EncryptUpdate(context.get(), cipher.data(), &written, reinterpret_cast<const unsigned char*>(text.data()),
                          static_cast<int>(text.size())) != 1 ||
        EVP_EncryptFinal_ex(context.get(), cipher.data() + written, &finished) != 1)
        return {};
    cipher.resize(static_cast<std::size_t>(written + finished));
    return DataExtension::hexString(cipher, true);
}
