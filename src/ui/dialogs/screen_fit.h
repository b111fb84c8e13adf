// Keeps windows on small screens usable: a window is never larger than the screen's free area and opens
// centred on it.
#pragma once

#include <QMargins>
#include <QRect>

class QWidget;

namespace merleg {

// The frame of a window whose contents want size (frame adds the title bar and borders): no larger than
// available, and centred on it; with centre false, the wanted position moved just as far as needed to lie
// inside available.
QRect FittedFrame(const QRect& available, const QRect& wanted, const QMargins& frame, bool centre);

// One call per window, before it is shown: sizes it to fit and centres it on the free area of its screen,
// now and again when it is shown (its layout may have grown in between). With centre false the window keeps
// the position it was given and is only moved into the screen.
void FitToScreen(QWidget* window, bool centre = true);

// The same for a main window whose size the operator may choose later: fitted now and at its first show only.
void FitToScreenOnce(QWidget* window);

// The free area (without panels and task bars) of the window's screen, or of the primary screen.
QRect AvailableArea(const QWidget* window);

} // namespace merleg
