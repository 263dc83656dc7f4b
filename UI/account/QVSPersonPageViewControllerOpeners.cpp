// Where personal pages are reached from: authors in the lists and detail pages, a hospital's
// doctors, and the mine tab's user row (in the mine tab itself). Those screens know the page only
// through their openers.

#include "UI/account/QVSMineDoctorsController.h"
#include "UI/account/QVSPersonPageViewController.h"
#include "UI/community/CommunityOpeners.h"
#include "UI/diary/DiaryListSupport.h"
#include "UI/diary/QVSLiveDetailViewController.h"
#include "business/diary/QVSLiveBean.h"
#include "business/reference/QVSDoctorBean.h"
#include "business/user/QVSPersonInfoBean.h"
#include "business/user/QVSUserInfoBean.h"

namespace {

std::shared_ptr<qvs::ViewController> authorPage(const QVSUserInfoBean& author) {
    auto person = std::make_shared<QVSPersonInfoBean>();
    person->initWithUserInfoBean(author);
    return QVSPersonPageViewController::pageFor(author.type.value_or(QVSPersonPageViewController::User), person);
}

}  // namespace

void QVSPersonPageViewController::installOpeners() {
    QVSLiveDetailViewController::openers().personPage =
        [](long kind, const std::shared_ptr<QVSPersonInfoBean>& person) -> std::shared_ptr<qvs::ViewController> {
        return pageFor(kind, person);
    };
    CommunityOpeners::screens().personPage = [](const QVSUserInfoBean& author) { return authorPage(author); };
    DiaryListSupport::pendingScreens().personPage = [](const QVSLiveBean& live) -> std::shared_ptr<qvs::ViewController> {
        if (!live.userInfo) return nullptr;
        return authorPage(*live.userInfo);
    };
    // A doctor row carries the doctor's id, name and avatar: enough to show and to ask for more.
    QVSMineDoctorsController::setPersonPageOpener(
        [](const std::shared_ptr<QVSDoctorBean>& doctor) -> std::shared_ptr<qvs::ViewController> {
            auto person = std::make_shared<QVSPersonInfoBean>();
            person->type = Doctor;
            if (doctor) {
                person->userid = doctor->doctorId;
                person->name = doctor->doctorName;
                person->headurl = doctor->_headurl;
            }
            return pageFor(Doctor, person);
        });
}
