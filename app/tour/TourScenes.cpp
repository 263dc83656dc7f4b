/*
 * Holds the one table that pairs each scene's name with its function, in running order.
 */
#include "app/tour/TourScenes.h"

// A new scene needs its declaration in the header and a row here; a declaration alone does not put
// it in the run. The row's place decides what runs before it.
const std::vector<std::pair<const char*, TourScene>>& tourScenes() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers.
    static const std::vector<std::pair<const char*, TourScene>> scenes = {
        {"photo viewer", photoViewerTour},
        {"shared screens", sharedScreensTour},
        {"lists", listsTour},
        {"rich text", richTextTour},
        {"item picker", itemPickerTour},
        {"share sheet", shareSheetTour},
        {"photo picking", photoPickingTour},
        {"diary cards", diaryCardsTour},
        {"mine", mineTour},
        {"one-field editor", oneFieldEditorTour},
        {"profile-editor", profileEditorTour},
        {"account", accountTour},
        {"record page", recordPageTour},
        {"post page", postPageTour},
        {"record head", recordHeadTour},
        {"diary lists", diaryListsTour},
        {"series", seriesTour},
        {"floor page", floorPageTour},
        {"profile picker sheets", profilePickerSheetsTour},
        {"operation info", operationInfoTour},
        {"record sending", recordSendingTour},
        {"composer", composerTour},
        {"community", communityTour},
        {"home", homeTour},
        {"my-lists", myListsTour},
        {"post composer", postComposerTour},
        {"person-user", personUserTour},
        {"person-doctor", personDoctorTour},
        {"person-hospital", personHospitalTour},
    };
    return scenes;
}
