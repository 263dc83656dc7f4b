#pragma once
// Signing a sample account of the sample server in for a scene (its password is "123456").

#include <functional>
#include <memory>
#include <string>

#include "app/tour/TourAnswer.h"

class QVSUserInfoBean;

// How a scene waits for the server: true once `done` holds, false when it gave up.
using TourWait = std::function<bool(const std::function<bool()>& done)>;

// The login under way; its answer is the user, or null after a failure.
TourAnswerPtr<std::shared_ptr<QVSUserInfoBean>> tourRequestLogin(const std::string& phone);
// The user the server signs in, or null when it refused or did not answer within the wait.
std::shared_ptr<QVSUserInfoBean> tourSignIn(const std::string& phone, const TourWait& wait);
