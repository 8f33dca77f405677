#include "screens/picture.h"

#include "dos/conio.h"
#include "dos/dos.h"

namespace screens {

void ShowPicture(int mode, const uint8_t* image) {
  textmode(mode);
  clrscr();
  const int rows = mode == C4350 ? PICTURE_ROWS : 25;
  uint16_t* cell = video_memory();
  // Straight from the table, a word per cell: no working copy on the stack.
  for (int i = 0; i < rows * PICTURE_COLS; ++i, image += 2) {
    *cell++ = static_cast<uint16_t>(image[0] | image[1] << 8);
  }
}

}  // namespace screens
