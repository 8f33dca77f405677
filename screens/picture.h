// The pictures' image tables and the copy all four routines share. Only the
// routines draw from the tables; the tests read them to check the fields the
// other parts write into.
#pragma once

#include <cstdint>

inline constexpr int PICTURE_COLS = 80;
inline constexpr int PICTURE_ROWS = 50;
inline constexpr int PICTURE_BYTES = PICTURE_COLS * PICTURE_ROWS * 2;

namespace screens {

// Sets `mode`, clears the screen and copies the rows that mode shows from
// `image` (character, attribute pairs) into the video buffer.
void ShowPicture(int mode, const uint8_t* image);

namespace openmenu {
extern const uint8_t PicBuf[PICTURE_BYTES];
}
namespace closer {
extern const uint8_t PicBuf[PICTURE_BYTES];
}
namespace readcode {
extern const uint8_t PicBuf[PICTURE_BYTES];
}
namespace menu1 {
extern const uint8_t PicBuf[PICTURE_BYTES];
}

}  // namespace screens
