#pragma once
// A screen that must not be dragged away for a while (a send it runs would stop part-way) says
// so: the navigation container's swipe back does not begin over it then. Its back button is
// the way out, with whatever question it asks. A screen whose back button skips the screens
// beneath it makes the stack ready as a swipe begins, so that the swipe leads there too.

class QVSNavigationController;

class QVSSwipeBackGuard {
public:
    virtual ~QVSSwipeBackGuard() = default;
    virtual bool allowsSwipeBack() const = 0;
    // The swipe has begun over this screen; the screen beneath is not yet taken.
    virtual void swipeBackWillBegin(QVSNavigationController&) {}
};
