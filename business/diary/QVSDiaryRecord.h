#pragma once
// The day-record ("article") object of the diary replies, read once for the beans that show
// it: the record card, the day record of a series and the record page.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "business/community/QVSPicBean.h"

class QVSExtandBean;

class QVSDiaryRecord {
public:
    // Thumbnail width of a record's photos.
    static constexpr char kPhotoThumbnailWidth[] = "260";

    // Numbers 0 when missing; texts, the privacy flag and the objects nothing when missing.
    explicit QVSDiaryRecord(const nlohmann::json* article);

    // The text, or a run of `spaces` spaces when it is missing or blank.
    static std::string textOrSpaces(const std::optional<std::string>& text, std::size_t spaces);
    // The extension flags: read from "extend", or both 0 without it.
    std::shared_ptr<QVSExtandBean> expandInfo() const;

    // The photo lists that the record card and the day record share, by their names.
    template <class Bean>
    void fillPhotoFields(Bean& bean) const
    {
        bean.operationAfterUrls = QVSPicBean::smallUrls(photoes, kPhotoThumbnailWidth);
        bean.operationAfterBigUrls = QVSPicBean::bigUrls(photoes);
        bean.operationAfterBigBeans = photoes;
    }

    long aid = 0;
    const nlohmann::json* user = nullptr;
    std::optional<std::string> title;
    std::optional<std::string> content;
    std::optional<std::string> summery;
    long createTime = 0;
    QVSPicList photoes;
    // "beautify"
    long gid = 0;
    std::optional<long> isPrivate;
    long pain = 0;
    long day = 0;
    const nlohmann::json* suggestUser = nullptr;
    std::optional<std::string> suggest;
    // "articleNum"
    std::int32_t dingNum = 0;
    std::int32_t commentNum = 0;
    std::int32_t viewNum = 0;
    long money = 0;

private:
    const nlohmann::json* extend_ = nullptr;
};
