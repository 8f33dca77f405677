#include "screens/READCODE.h"

#include "dos/conio.h"
#include "screens/picture.h"

namespace screens::readcode {
// Built from the art source by the build: 50 rows of (character, attribute).
const uint8_t PicBuf[PICTURE_BYTES] = {
#include "READCODE.inc"
};
}  // namespace screens::readcode

void ShowReader() { screens::ShowPicture(C80, screens::readcode::PicBuf); }
