#pragma once
// The record head's conversions of the beans it shows into the record-info dictionary it lays
// itself out from: a record from the server, a community post, and a record composed in the
// app that is still being sent. The head picks one by the bean's kind.

#include <vector>

#include "UI/diary/QVSLiveDetailInfo.h"
#include "platform/graphics/Image.h"

class QVSDiscussBean;
class QVSLiveDetailBean;
class QVSLivePostBean;
class QVSUserInfoBean;

namespace LiveDetailMainCellConvert {

QVSLiveDetailInfo convertDetailBeanToDic(const QVSLiveDetailBean& bean);
// `sendingPics`: the head's local pictures of a post being sent; `currentUser`: who is signed in.
QVSLiveDetailInfo convertDiscussBeanToDic(const QVSDiscussBean& bean, const std::vector<qvs::ImagePtr>& sendingPics,
                                          const QVSUserInfoBean* currentUser);
// A bean without a creation time gets the current time (whole seconds) first.
QVSLiveDetailInfo convertPostBeanToDic(QVSLivePostBean& bean, bool isDiscuss);

}  // namespace LiveDetailMainCellConvert
