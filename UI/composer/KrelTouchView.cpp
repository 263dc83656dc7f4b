/*
 * Hit-testing inside the view yields receiver, so a null receiver catches nothing.
 */
#include "UI/composer/KrelTouchView.h"

qvs::View* KrelTouchView::hitTest(qvs::Point point, const qvs::Event* event) {
    return pointInside(point, event) ? receiver : nullptr;
}
