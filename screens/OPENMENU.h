// Shows the opener's launcher screen: heading art, the rules and the entry numbers the launcher
// writes its entries beside. Sets the text mode, clears the screen and copies the picture straight
// into the video buffer; the cursor is left at row 1, column 1.
#pragma once

void OpenMenu();
