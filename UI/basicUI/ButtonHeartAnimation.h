#pragma once
// Turns a button into the like heart: liked (selected, "2heart_c.png"), not liked
// ("2heart.png") or not usable ("heart_forbid.png"), and a beat to scale 1.5 and back in
// 0.2 seconds each way, during which the heart takes no second tap.

namespace qvs {
class Button;
}

namespace QVSHeartAnimation {

inline constexpr char kLikedPicture[] = "2heart_c.png";
inline constexpr char kUnlikedPicture[] = "2heart.png";
inline constexpr char kForbiddenPicture[] = "heart_forbid.png";
inline constexpr char kAnimationKey[] = "__HEART_ANIMATION__";
inline constexpr double kBeatScale = 1.5;
inline constexpr double kBeatDuration = 0.2;

void setLike(qvs::Button& button);
void setUnLike(qvs::Button& button);
// The normal state's picture only; the liked state stays as it was.
void setUnuse(qvs::Button& button);
bool isLiked(const qvs::Button& button);
void likeAnimation(qvs::Button& button);
void unLikeAnimation(qvs::Button& button);
void heartAnimationWithIsToLike(qvs::Button& button, bool toLike);

}  // namespace QVSHeartAnimation
