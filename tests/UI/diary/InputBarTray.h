#pragma once
// What a person finds under an input bar that is up: the comment bar's photo tray, with its add
// tile in the middle and its tip near the bottom, or, under a bar that sends no photos, nothing
// of the kind.

#include "UI/diary/QVSInputView.h"
#include "platform/host/HeadlessHost.h"
#include "platform/host/InputDriver.h"

namespace qvs::test {

inline constexpr char kEmptyTrayTip[] = "共可添加9张图片";

// Taps where the add tile of the bar's tray lies (centred, right under the bar) and tells
// whether the tap brought up the sheet of photo sources (which its cancel button then closes).
inline bool tapUnderTheBarOpensThePhotoSources(HeadlessHost& host, InputDriver& input, const QVSInputView& bar) {
    const Rect own = bar.bounds();
    input.tap(bar.convertPointToView({own.width() / 2, own.height() + 25.5 + QVSInputView::kTile / 2}, nullptr));
    host.settle();
    if (!host.findViewWithText("相册")) return false;
    if (View* cancel = host.findViewWithText("取消")) input.tap(*cancel);
    host.advance(1);
    return true;
}

}  // namespace qvs::test
