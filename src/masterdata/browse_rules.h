// The look-up browser's rules that need no window: its options text and where it is placed on the screen.
#pragma once

#include <QPoint>
#include <QRect>
#include <QString>

namespace merleg {

struct BrowseOptions {
    bool allowEdit = true;   // enbledit: "0" hides new and edit
    bool editableId = false; // enbleditid: "1" lets the record dialog edit the identifier
};
// "|"-separated name=value items, names and values compared in lower case.
BrowseOptions ParseBrowseOptions(const QString& options);

// The browser's frame: centred on the mouse and moved into the screen; never wider than 75 % of the screen
// (then centred across it) and its bottom not below 90 % of the screen's height (top 50 when that would put
// it above the screen).
QRect BrowserGeometry(const QRect& screen, const QPoint& mouse, int width, int height);

// A caption without its accelerator marks.
QString WithoutAccelerators(const QString& caption);

} // namespace merleg
