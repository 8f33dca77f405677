// Shows the article frame the pager writes the author, title, percentage and text into.
// Sets the text mode, clears the screen and copies the picture straight into
// the video buffer; the cursor is left at row 1, column 1.
#pragma once

void ShowReader();
