// The look every window shares: the palette, the colours windows use for their own accents, a clear focus mark
// around whichever control has the keyboard, and a checked button drawn as the most visible state.
#pragma once

#include <QColor>
#include <QPalette>
#include <QProxyStyle>
#include <QString>
#include <vector>

class QApplication;

namespace merleg {

// Accent colours of the windows (style sheets and labels take them from here, so that every text colour is
// one whose contrast is checked).
namespace AccentColour {
// The header panel of a window: light, so that the live weight keeps its colours readable on it.
inline const QColor HeaderBackground{0xff, 0xff, 0xff};
inline const QColor HeaderBorder{0xa3, 0xa9, 0xb1};
inline const QColor HeaderText{0x1b, 0x1f, 0x24};
inline const QColor OkBackground{0x2e, 0x7d, 0x32}; // "in position", the save button
inline const QColor OkBorder{0x1b, 0x5e, 0x20};
inline const QColor AlarmBackground{0xc6, 0x28, 0x28}; // "not in position"
inline const QColor OnColourText{0xff, 0xff, 0xff};    // text on the two badges above
inline const QColor ErrorText{0xb7, 0x1c, 0x1c};       // a value that matches nothing, a warning value
inline const QColor InfoText{0x0d, 0x47, 0xa1};        // the name a look-up found
inline const QColor MutedText{0x45, 0x5a, 0x64};       // secondary values (a positive net)
inline const QColor ReadOnlyBackground{0xec, 0xef, 0xf1};
inline const QColor DisabledBackground{0xf5, 0xf5, 0xf5};
inline const QColor DisabledText{0x37, 0x47, 0x4f};
inline const QColor Focus{0x0b, 0x57, 0xd0};         // the focus mark
inline const QColor CheckedButton{0xc2, 0xd8, 0xfb}; // a switched-on button
inline const QColor CheckedButtonBorder{0x0b, 0x57, 0xd0};
} // namespace AccentColour

// "#rrggbb" of a colour, for style sheets.
QString CssColour(const QColor& colour);

// The palette of the program: dark text on light backgrounds, a blue selection, disabled and placeholder
// texts still readable.
QPalette AppPalette();

// WCAG 2 contrast ratio of two colours (1 to 21).
double ContrastRatio(const QColor& a, const QColor& b);

// A text (or, with minimum 3, a mark) and the background it is drawn on, as the program uses them.
struct ColourPair {
    QString name;
    QColor foreground;
    QColor background;
    double minimum = 4.5;
};
// Every pair of the palette's groups and the accent colours that the windows draw.
std::vector<ColourPair> AppColourPairs();

// Fusion with the program's focus mark and checked-button look.
class AppStyle : public QProxyStyle {
    Q_OBJECT
public:
    AppStyle();
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
    void polish(QPalette& palette) override;
};

// Width of the focus mark in pixels, drawn just outside the control.
inline constexpr int kFocusMarkWidth = 2;

// Installs the style and palette and the focus mark that follows the keyboard focus through every window.
// Called once, right after the application object is made.
void InstallAppStyle(QApplication* app);

// The control whose edge the focus mark follows for a widget that has the focus: the inner line edit of a
// combo box or spin box and the viewport of a list count as their control.
QWidget* FocusMarkTarget(QWidget* focused);

} // namespace merleg
