#include "screens/MENU1.h"

#include "dos/conio.h"
#include "screens/picture.h"

namespace screens::menu1 {
// Built from the art source by the build: 50 rows of (character, attribute).
const uint8_t PicBuf[PICTURE_BYTES] = {
#include "MENU1.inc"
};
}  // namespace screens::menu1

void Menu1() { screens::ShowPicture(C4350, screens::menu1::PicBuf); }
