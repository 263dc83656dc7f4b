#pragma once
// What one share sends to a social platform; the detail pages fill it for the share sheet.

#include <string>

#include "platform/graphics/Image.h"

class QVSShareContent {
public:
    long platType = 1;  // the target platform (1 Weibo)
    std::string title;
    std::string content;
    std::string url;        // the shared page
    std::string imagePath;  // the picture's address
    std::string descrption;
    qvs::ImagePtr image;  // the picture to send
};
