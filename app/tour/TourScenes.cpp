#include "app/tour/TourScenes.h"

const std::vector<std::pair<const char*, TourScene>>& tourScenes() {
    static const std::vector<std::pair<const char*, TourScene>> scenes = {
        {"photo picking", photoPickingTour},
    };
    return scenes;
}
