#pragma once
// The one upload endpoint of the picture host: a multipart POST of one file to "api/imgupload"
// with the form field "type". QVSPhotoBiz makes one per upload; the engine's parsed reply, or
// its error, is handed back unchanged.

#include <nlohmann/json_fwd.hpp>

#include "basicframework/network/QVSBasicRequest.h"
#include "basicframework/network/QVSNetworkBlocks.h"
#include "platform/graphics/Image.h"

class QVSPhotoRequest : public QVSBasicRequest {
public:
    static constexpr char kUploadPath[] = "api/imgupload";
    static constexpr char kUploadTypeField[] = "type";
    static constexpr char kPictureField[] = "picture";
    static constexpr char kPictureMime[] = "image/jpg";

    // `files`: part name → file path ({"picture": path}). Goes to the picture host, not the
    // API host; upload progress is not observed.
    void requestUploadPhotoData(const nlohmann::json& files, unsigned uploadType, QVSResponseBlock success,
                                QVSErrorBlock fail);
    // Sends nothing and calls nothing.
    void requestUploadPhoto(const qvs::ImagePtr& image, QVSResponseBlock success, QVSErrorBlock fail);
};
