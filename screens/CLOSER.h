// Shows the opener's closing screen, left up while the opener waits for a key.
// Sets the text mode, clears the screen and copies the picture straight into
// the video buffer; the cursor is left at row 1, column 1.
#pragma once

void ShowCloser();
