#include "UI/community/CommunityOpeners.h"

namespace CommunityOpeners {

Screens& screens() {
    static Screens* makers = new Screens;  // lives until the process ends
    return *makers;
}

}  // namespace CommunityOpeners
