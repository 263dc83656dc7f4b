/*
 * Carries the two screens of a transition through a notification's untyped context and takes them
 * out again on the observer's side.
 */
#include "UI/frame/QVSNavigationControllerAnimationDelegate.h"

#include <any>

#include <nlohmann/json.hpp>

#include "platform/foundation/NotificationCenter.h"

void QVSNavigationTransition::post(const char* name, const std::shared_ptr<qvs::ViewController>& oldController,
                                   const std::shared_ptr<qvs::ViewController>& newController) {
    static const nlohmann::json none;
    qvs::NotificationCenter::defaultCenter().post(name, none, none, nullptr,
                                                  std::any(QVSNavigationTransition{oldController, newController}));
}

QVSNavigationTransition QVSNavigationTransition::of(const qvs::Notification& notification) {
    // Given a pointer, any_cast answers null instead of throwing when the context is empty or
    // holds another type.
    if (const auto* pair = std::any_cast<QVSNavigationTransition>(&notification.context)) return *pair;
    return {};
}
