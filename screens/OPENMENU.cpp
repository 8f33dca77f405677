#include "screens/OPENMENU.h"

#include "dos/conio.h"
#include "screens/picture.h"

namespace screens::openmenu {
// Built from the art source by the build: 50 rows of (character, attribute).
const uint8_t PicBuf[PICTURE_BYTES] = {
#include "OPENMENU.inc"
};
}  // namespace screens::openmenu

void OpenMenu() { screens::ShowPicture(C80, screens::openmenu::PicBuf); }
