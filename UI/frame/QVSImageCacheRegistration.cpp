/*
 * Hooks the shared image cache into the sandbox and the logout through callbacks, which look the
 * cache up when they run.
 */
#include "UI/frame/QVSImageCacheRegistration.h"

#include <functional>
#include <utility>

#include "basicframework/QVSDBFramework/QVSSandbox.h"
#include "business/user/QVSUserBiz.h"
#include "platform/net/ImageCache.h"

void QVSRegisterImageCache() {
    // The order counts: disk size, memory clearing, then disk clearing with a completion.
    QVSSandbox::setImageCache({
        [] { return qvs::ImageCache::shared().diskSize(); },
        [] { qvs::ImageCache::shared().clearMemory(); },
        [](std::function<void()> done) { qvs::ImageCache::shared().clearDisk(std::move(done)); },
    });
    QVSUserBiz::setImageMemoryCacheClearer([] { qvs::ImageCache::shared().clearMemory(); });
}
