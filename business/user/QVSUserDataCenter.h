#pragma once
// Holds the signed-in user, keeps it in "UserInfoBean.txt" in the documents folder between
// launches and is the one place that decides whether somebody is signed in: only a user with
// a complete profile (avatar, nickname, age, city, province) is ever kept or written.
// Main thread only.

#include <memory>
#include <string>

class QVSUserInfoBean;

// Posted (no object) when the signed-in account changes, so that screens drop the rows they
// built for the account before (her liked hearts): at sign-out once the liked ids are emptied;
// when a user other than the one kept is stored, once her liked ids have come in from the
// server (and at once as well when another account was still signed in). A profile edit of
// the same account posts nothing.
inline constexpr char QVSUSERCHANGENOTIFICATION[] = "QVSUSERCHANGENOTIFICATION";

class QVSUserDataCenter {
public:
    static QVSUserDataCenter& shareInstance();

    // The signed-in user, or nothing. Loads the archive on first use; an archive that cannot
    // be read or whose user is incomplete is deleted.
    std::shared_ptr<QVSUserInfoBean> getCurrentUser();

    // Refuses (false, nothing changed) a missing or incomplete user, and a user whose archive
    // cannot be written (the previous file stays whole). Otherwise keeps the user, restarts the
    // liked-ids refresh and the unread-message poll, announces another account with
    // QVSUSERCHANGENOTIFICATION (above), and answers true.
    bool storeUserInfo(std::shared_ptr<QVSUserInfoBean> user);
    // storeUserInfo() with its answer dropped: after a profile edit.
    void refreshUserInfo(std::shared_ptr<QVSUserInfoBean> user);

    // True when the profile is incomplete (a missing user included). Tested in this order:
    // avatar URL, nickname, age, city, province.
    static bool isNeedFillProfile(const QVSUserInfoBean* user);
    static bool isNeedFillProfile(const std::shared_ptr<QVSUserInfoBean>& user) { return isNeedFillProfile(user.get()); }

    // Deletes the archive (errors ignored) and forgets the user. Stops nothing else.
    void removeCurrentUser();
    // Writes the current user's archive, atomically; false when there is no user or the write fails.
    bool serilizedCurrentUserinfo();
    // Fills every field that holds nothing with a default.
    static void verifyCurrentUserInfo(QVSUserInfoBean& user);

    // "<documents>/UserInfoBean.txt".
    static std::string archivePath();

    // The signed-in user, or nothing; the object screens read.
    std::shared_ptr<QVSUserInfoBean> currentUserInfo;

    // Tests: forgets the user in memory (the file stays).
    void resetForTesting() { currentUserInfo.reset(); }

private:
    QVSUserDataCenter() = default;
};
