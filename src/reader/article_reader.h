// The article reader: an article chosen on the contents screen shown page by page, turned with the
// arrow keys or the bar's arrows (each turn lights its arrow up), the music toggled, and the way
// back to the contents page by Esc or by the back button.
#pragma once

namespace tl2 {

// Shows the article's first page and reads the user's commands until the reader is left; returns
// at once for a header.
void OpenArticle(int item);

// OpenArticle without its input loop: the content file opened at the article's first page and
// that page drawn. False, with nothing drawn and no file opened, for a header.
bool ShowFirstPage(int item);

// Dims a lit arrow, then waits for the four controls of the reader; returns once it is left.
void ReaderInputLoop();

// A turn past the last counted page or before the first is refused without a sign.
void NextPage();
void PreviousPage();

enum class LeaveBy : unsigned char { kEsc, kButton };
// Back to the current contents page with the content file closed. Only Esc puts the keyboard
// cursor's rectangle back.
void LeaveReader(LeaveBy how);

// Closes the content file if the reader holds it open.
void CloseArticleFile();

}  // namespace tl2
