// The colours of the main window's own style, and every text colour it draws with the background under it,
// so the pairs can be checked for legibility in one place.
#pragma once

#include <QColor>
#include <QString>
#include <vector>

namespace merleg {

struct MainColours {
    // The side bar.
    QColor panel{0x26, 0x32, 0x38};
    QColor panelText{0xec, 0xef, 0xf1};
    QColor panelButton{0x37, 0x47, 0x4f};
    QColor panelButtonBorder{0x45, 0x5a, 0x64};
    QColor weightBox{0x10, 0x20, 0x27};
    QColor weightBackground{0xf1, 0xf8, 0xe9};
    QColor selected{0x2e, 0x7d, 0x32}; // the chosen list state, the main button, a pressed toggle
    QColor selectedBorder{0x81, 0xc7, 0x84};
    QColor panelFocus{0xff, 0xd5, 0x4f}; // focus mark on the dark side bar
    // The pages.
    QColor accent{0x15, 0x65, 0xc0}; // the search button, look-up captions, the selected row
    QColor pageFocus{0x15, 0x65, 0xc0};
    QColor accentFocus{0x11, 0x11, 0x11};
    QColor headerStrip{0xe3, 0xf2, 0xfd};
    QColor sumStrip{0xec, 0xef, 0xf1};
    QColor outboundRow{0x1a, 0x4f, 0x9c};
    QColor emptyListText{0x45, 0x5a, 0x64};
    QColor inPosition{0x2e, 0x7d, 0x32};
    QColor notInPosition{0xc6, 0x28, 0x28};
    QColor white{0xff, 0xff, 0xff};
    // The badge of the list state: open, closed, deleted.
    QColor badgeBackground[3] = {{0xf9, 0xa8, 0x25}, {0x2e, 0x7d, 0x32}, {0x61, 0x61, 0x61}};
    QColor badgeText[3] = {{0x21, 0x21, 0x21}, {0xff, 0xff, 0xff}, {0xff, 0xff, 0xff}};
};

const MainColours& MainWindowColours();

struct TextOnBackground {
    QString what;
    QColor text;
    QColor background;
};

// Every text (and focus mark) colour of the main window's style with the background it is drawn on.
std::vector<TextOnBackground> MainWindowTextColours();
// The same for the focus marks, which need to stand out from the background around the control.
std::vector<TextOnBackground> MainWindowFocusColours();

// The main window's style sheet, made from the colours above.
QString MainWindowStyleSheet();

} // namespace merleg
