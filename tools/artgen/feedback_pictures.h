// Pictures that answer the player on the main screen: the experience an absorption gives
// ("+3" rising over the creature), the plate under the experience text, and the notices that
// a photo was saved and a share was made.
#pragma once

#include "tools/artgen/sheet.h"

namespace artgen {

// gain_3, gain_6, gain_12 (one per experience an absorption can give), plate_exp, and
// notice_photo / notice_share in the three languages ("", "_en", "_es").
void AddFeedbackPictures(Sheet& sheet);

}  // namespace artgen
