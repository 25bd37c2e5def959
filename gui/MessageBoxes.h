#pragma once
// The one way the program shows a message box. Boxes come one at a time: a message raised while a
// box is up waits in line and comes up once the boxes before it are closed. So no box lies behind
// the window it belongs to (a box closed under another would enable and raise its owner over the
// one still up), and that window takes no input while one of its boxes is up. GUI thread only.
#include <windows.h>

#include <functional>
#include <string>

namespace gui {

// Runs with the button the box was closed with (IDOK, IDYES, IDNO ...).
using BoxAnswer = std::function<void(int)>;

// Shows a modal box owned by owner (null: none) now, and returns once it and the boxes raised
// meanwhile are closed. While another box is up it only joins the line and returns at once: the
// caller goes on without waiting on a box the user cannot see yet. answered runs when the box is
// closed, unless its owner has gone by then; a box whose owner has gone by its turn is dropped.
void ShowMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption, UINT style,
                    BoxAnswer answered = nullptr);

}  // namespace gui
