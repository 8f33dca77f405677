// Shows the volume's main menu picture in the 80x50 mode; its lower half is blank for the pop-up
// menu and the toolbar. Sets the text mode, clears the screen and copies the picture straight into
// the video buffer; the cursor is left at row 1, column 1.
#pragma once

void Menu1();
