/*
 * Gives the head's data value semantics: the JSON object sits behind a unique_ptr because the
 * header only forward-declares the type, so both copy operations are written out and clone the
 * object instead of sharing it.
 */
#include "UI/diary/QVSLiveDetailInfo.h"

#include <nlohmann/json.hpp>

QVSLiveDetailInfo::QVSLiveDetailInfo() : dic_(std::make_unique<nlohmann::json>(nlohmann::json::object())) {}
QVSLiveDetailInfo::~QVSLiveDetailInfo() = default;

QVSLiveDetailInfo::QVSLiveDetailInfo(const QVSLiveDetailInfo& other)
    : picBeans(other.picBeans), picImages(other.picImages), hasPicArray(other.hasPicArray),
      oprImages(other.oprImages), hasComment(other.hasComment), isOwnPost(other.isOwnPost),
      dic_(std::make_unique<nlohmann::json>(*other.dic_)) {}

QVSLiveDetailInfo& QVSLiveDetailInfo::operator=(const QVSLiveDetailInfo& other) {
    if (this != &other) {
        picBeans = other.picBeans;
        picImages = other.picImages;
        hasPicArray = other.hasPicArray;
        oprImages = other.oprImages;
        hasComment = other.hasComment;
        isOwnPost = other.isOwnPost;
        *dic_ = *other.dic_;
    }
    return *this;
}

// Pictures held as members are checked first. An empty oprImages does not settle its key: the
// lookup falls through to the dictionary, which may hold photo addresses.
bool QVSLiveDetailInfo::has(const char* key) const {
    if (std::string_view(key) == _kQVSLiveDetailInfoPicArray_) return hasPicArray;
    if (std::string_view(key) == _kQVSLiveDetailInfoOprImgArray_ && !oprImages.empty()) return true;
    return dic_->contains(key);
}
