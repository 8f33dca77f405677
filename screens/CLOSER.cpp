#include "screens/CLOSER.h"

#include "dos/conio.h"
#include "screens/picture.h"

namespace screens::closer {
// Built from the art source by the build: 50 rows of (character, attribute).
const uint8_t PicBuf[PICTURE_BYTES] = {
#include "CLOSER.inc"
};
}  // namespace screens::closer

void ShowCloser() { screens::ShowPicture(C80, screens::closer::PicBuf); }
