#pragma once
// The photos a tour hands a composer from the sample photos, made as the album picker makes a
// pick: the grid's square thumbnail and the picture fitted to the screen and the server's width.
// Never the whole photo, which the picker never holds (a camera's is tens of MB): the tour's
// memory is the app's.

#include <memory>
#include <string>

#include "business/diary/QVSPickerImageBean.h"

// The pick of the sample photo `name`; nothing when the build has no sample photos or the photo
// cannot be read.
std::shared_ptr<QVSPickerImageBean> tourPick(const std::string& name);
