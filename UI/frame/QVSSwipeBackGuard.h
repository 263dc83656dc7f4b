#pragma once
// A screen that must not be dragged away for a while (a send it runs would stop part-way) says
// so: the navigation container's swipe back does not begin over it then. Its back button is
// the way out, with whatever question it asks.

class QVSSwipeBackGuard {
public:
    virtual ~QVSSwipeBackGuard() = default;
    virtual bool allowsSwipeBack() const = 0;
};
