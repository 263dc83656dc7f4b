/*
 * Exercises a notification centre that hands a posted object and its user info to the observers
 * registered under the same name. Observers may also be tied to an owner, for removal together,
 * and to a sender, which narrows what they receive. Each test builds its own centre, so no
 * registration carries over.
 */
#include "platform/foundation/NotificationCenter.h"

#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using qvs::Notification;
using qvs::NotificationCenter;

TEST(NotificationCenter, DeliversObjectAndUserInfoToObserversOfThatName) {
    NotificationCenter center;
    std::string got;
    int others = 0;
    center.addObserver("A", [&](const Notification& n) { got = n.object.get<std::string>() + n.userInfo["k"].dump(); });
    center.addObserver("B", [&](const Notification&) { ++others; });
    center.post("A", "请求失败咯", {{"k", 7}});
    EXPECT_EQ(got, "请求失败咯7");
    EXPECT_EQ(others, 0);
}

TEST(NotificationCenter, PostWithoutObjectCarriesNull) {
    NotificationCenter center;
    bool wasNull = false;
    center.addObserver("A", [&](const Notification& n) { wasNull = n.object.is_null(); });
    center.post("A");
    EXPECT_TRUE(wasNull);
}

TEST(NotificationCenter, SenderFilterAndRemovalByOwner) {
    NotificationCenter center;
    int owner = 0, senderA = 0, senderB = 0;
    int filtered = 0, all = 0;
    center.addObserver("N", [&](const Notification&) { ++filtered; }, &owner, &senderA);
    center.addObserver("N", [&](const Notification&) { ++all; }, &owner);
    // This post from senderB reaches just the unfiltered observer, the next reaches both, hence 1
    // and 2.
    center.post("N", nullptr, nullptr, &senderB);
    center.post("N", nullptr, nullptr, &senderA);
    EXPECT_EQ(filtered, 1);
    EXPECT_EQ(all, 2);
    center.removeObserver(&owner);
    center.post("N", nullptr, nullptr, &senderA);
    EXPECT_EQ(all, 2);
    EXPECT_EQ(center.observerCount("N"), 0u);
}

TEST(NotificationCenter, ObserverRemovedDuringDeliveryIsNotCalled) {
    NotificationCenter center;
    int second = 0;
    // Declared before the first observer, whose lambda captures it by reference and reads it at
    // post time, once the second registration has filled it in.
    NotificationCenter::Token secondToken = 0;
    center.addObserver("N", [&](const Notification&) { center.removeObserver(secondToken); });
    secondToken = center.addObserver("N", [&](const Notification&) { ++second; });
    center.post("N");
    EXPECT_EQ(second, 0);
}
