#include "app/tour/TourScenes.h"

const std::vector<std::pair<const char*, TourScene>>& tourScenes() {
    static const std::vector<std::pair<const char*, TourScene>> scenes = {
        {"photo viewer", photoViewerTour},
        {"shared screens", sharedScreensTour},
        {"lists", listsTour},
        {"rich text", richTextTour},
        {"item picker", itemPickerTour},
        {"share sheet", shareSheetTour},
        {"photo picking", photoPickingTour},
        {"mine", mineTour},
        {"profile-editor", profileEditorTour},
        {"account", accountTour},
    };
    return scenes;
}
