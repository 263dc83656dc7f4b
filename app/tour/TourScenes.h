#pragma once
// The tour's scenes after the app frame, in the order they run. Each starts on the home tab with
// nothing pushed and may push screens; the tour goes back to the home tab after each. A scene
// lives in its own file here, named after the screens it shows.

#include <utility>
#include <vector>

class HeadlessTour;

// How long a scene waits for what it pictures, in real seconds with the clock held. Many of these
// waits end only as the clock moves (a list's refresh header closes in an animation), so they are
// pauses before a picture rather than hang guards, and a longer one only slows every tour; whether
// a screen was left loading is judged after each scene, up to the requests' own deadlines.
inline constexpr double kTourReplyWait = 5;

using TourScene = void (*)(HeadlessTour&);

void photoViewerTour(HeadlessTour& tour);
void sharedScreensTour(HeadlessTour& tour);
void richTextTour(HeadlessTour& tour);
void photoPickingTour(HeadlessTour& tour);

// Name (for failure lines) and scene, in running order.
const std::vector<std::pair<const char*, TourScene>>& tourScenes();

void listsTour(HeadlessTour& tour);
void itemPickerTour(HeadlessTour& tour);
void shareSheetTour(HeadlessTour& tour);
void diaryCardsTour(HeadlessTour& tour);
void mineTour(HeadlessTour& tour);
void profileEditorTour(HeadlessTour& tour);
void accountTour(HeadlessTour& tour);
void oneFieldEditorTour(HeadlessTour& tour);
void recordPageTour(HeadlessTour& tour);
void postPageTour(HeadlessTour& tour);
void recordHeadTour(HeadlessTour& tour);
void diaryListsTour(HeadlessTour& tour);
void seriesTour(HeadlessTour& tour);
void floorPageTour(HeadlessTour& tour);
void profilePickerSheetsTour(HeadlessTour& tour);
void operationInfoTour(HeadlessTour& tour);
void recordSendingTour(HeadlessTour& tour);
void composerTour(HeadlessTour& tour);
void communityTour(HeadlessTour& tour);
void homeTour(HeadlessTour& tour);
void myListsTour(HeadlessTour& tour);
void postComposerTour(HeadlessTour& tour);
void personUserTour(HeadlessTour& tour);
void personDoctorTour(HeadlessTour& tour);
void personHospitalTour(HeadlessTour& tour);
