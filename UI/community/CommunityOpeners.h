#pragma once
// The screens the community lists open that live elsewhere: the post page, a person's page and
// the post composer. Start-up (or a test) sets each maker once its screen exists; while a maker
// is empty the list opens nothing there.

#include <functional>
#include <memory>

namespace qvs {
class ViewController;
}
class QVSDiscussBean;
class QVSUserInfoBean;

namespace CommunityOpeners {

struct Screens {
    // The post page of a post the list holds (detail type 0).
    std::function<std::shared_ptr<qvs::ViewController>(std::shared_ptr<QVSDiscussBean>)> postPage;
    // A person's page from a post's author.
    std::function<std::shared_ptr<qvs::ViewController>(const QVSUserInfoBean&)> personPage;
    // A new post's composer.
    std::function<std::shared_ptr<qvs::ViewController>()> postComposer;
};

Screens& screens();

}  // namespace CommunityOpeners
