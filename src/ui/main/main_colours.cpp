// The colours and the style sheet of the main window.
#include "ui/main/main_colours.h"

#include <QGuiApplication>
#include <QPalette>

namespace merleg {
namespace {

// The colour as "#rrggbb". Any alpha is dropped, so the style sheet always gets opaque colours.
QString hex(const QColor& c) {
    return c.name(QColor::HexRgb);
}

} // namespace

// A function-local static, built once on first use with thread-safe initialisation. Every caller
// shares the same object.
const MainColours& MainWindowColours() {
    static const MainColours colours;
    return colours;
}

// Each entry names a place in the window with its text colour and the background it is drawn on.
// Some backgrounds and text colours come from the application palette, read at each call, so the
// result follows the palette in use at that moment.
std::vector<TextOnBackground> MainWindowTextColours() {
    const MainColours& c = MainWindowColours();
    const QPalette palette = QGuiApplication::palette();
    const QColor window = palette.color(QPalette::Window);
    std::vector<TextOnBackground> pairs = {
        {QStringLiteral("side bar text"), c.panelText, c.panel},
        {QStringLiteral("side bar button"), c.white, c.panelButton},
        {QStringLiteral("chosen list state"), c.white, c.selected},
        {QStringLiteral("new ticket button"), c.white, c.selected},
        {QStringLiteral("in position"), c.white, c.inPosition},
        {QStringLiteral("not in position"), c.white, c.notInPosition},
        {QStringLiteral("search button"), c.white, c.accent},
        {QStringLiteral("look-up caption"), c.accent, window},
        {QStringLiteral("selected row"), c.white, c.accent},
        {QStringLiteral("outbound row"), c.outboundRow, palette.color(QPalette::Base)},
        {QStringLiteral("outbound row, alternate"), c.outboundRow, palette.color(QPalette::AlternateBase)},
        {QStringLiteral("header strip"), palette.color(QPalette::WindowText), c.headerStrip},
        {QStringLiteral("totals strip"), palette.color(QPalette::WindowText), c.sumStrip},
        {QStringLiteral("empty list"), c.emptyListText, palette.color(QPalette::Base)},
    };
    // The three badges, in the order open, closed and deleted. They take indices 0 to 2 of
    // badgeText and badgeBackground, so both arrays must hold at least three colours.
    const char* const states[] = {"open tickets badge", "closed tickets badge", "deleted tickets badge"};
    for (int i = 0; i < 3; ++i)
        pairs.push_back({QString::fromLatin1(states[i]), c.badgeText[i], c.badgeBackground[i]});
    return pairs;
}

// Focus-frame colours paired with the backgrounds they appear on. The page and search-button
// entries use the palette's window colour, read at each call.
std::vector<TextOnBackground> MainWindowFocusColours() {
    const MainColours& c = MainWindowColours();
    const QColor window = QGuiApplication::palette().color(QPalette::Window);
    return {
        {QStringLiteral("focus on the side bar"), c.panelFocus, c.panel},
        {QStringLiteral("focus on a side bar button"), c.panelFocus, c.panelButton},
        {QStringLiteral("focus on the chosen list state"), c.panelFocus, c.selected},
        {QStringLiteral("focus on a page"), c.pageFocus, window},
        {QStringLiteral("focus around the search button"), c.accentFocus, window},
        {QStringLiteral("focus on the search button"), c.accentFocus, c.accent},
    };
}

QString MainWindowStyleSheet() {
    const MainColours& c = MainWindowColours();
    // Widgets are picked by object name (such as #pnlmain or #lnincsjegy) or by the dynamic
    // properties lookup and accent set to "true". A few colours, such as hover shades and grid
    // lines, are written directly in the sheet and do not come from MainColours.
    QString sheet = QStringLiteral(R"(
#pnlmain { background: @panel; }
#pnlweight { background: @weightBox; border-radius: 8px; }
#pnlmain QPushButton { background: @panelButton; color: @white; border: 2px solid @panelButtonBorder;
                        border-radius: 5px; padding: 5px 7px; }
#pnlmain QPushButton:hover { background: @panelButtonBorder; }
#pnlmain QPushButton:focus { border-color: @panelFocus; }
#pnlmain QPushButton:disabled { color: #90a4ae; }
#pnlmain QPushButton#btnmainnew { background: @selected; border-color: @selectedBorder; font-weight: bold;
                                   padding: 8px 7px; }
#pnlmain QPushButton#btnmainnew:hover { background: #388e3c; }
#pnlmain QPushButton#btnmainnew:focus { border-color: @panelFocus; }
#pnlmain QGroupBox { color: @panelText; border: 1px solid @panelButtonBorder; border-radius: 5px; margin-top: 10px;
                     padding-top: 6px; }
#pnlmain QGroupBox::title { subcontrol-origin: margin; left: 8px; }
#pnlmain QRadioButton { color: @panelText; border: 2px solid transparent; border-radius: 4px; padding: 3px 4px; }
#pnlmain QRadioButton::indicator { width: 10px; height: 10px; border-radius: 7px; border: 2px solid #b0bec5;
                                   background: @panel; }
#pnlmain QRadioButton:checked { color: @white; background: @selected; font-weight: bold; }
#pnlmain QRadioButton::indicator:checked { background: @white; border-color: @white; }
#pnlmain QRadioButton:focus { border-color: @panelFocus; }
#pnlmain QToolButton { border: 2px solid transparent; border-radius: 4px; padding: 2px; }
#pnlmain QToolButton:hover { background: @panelButtonBorder; }
#pnlmain QToolButton:checked { background: @selected; border-color: @selectedBorder; }
#pnlmain QToolButton:focus { border-color: @panelFocus; }
#lpozicio { background: @inPosition; color: @white; border-radius: 4px; padding: 3px; }
#lpozicioNincs { background: @notInPosition; color: @white; border-radius: 4px; padding: 3px; }
#pnListHeader { background: @headerStrip; border-radius: 4px; }
#pnlsumma { background: @sumStrip; border-radius: 4px; }
#mview QToolButton, #mlogin QToolButton { border: 2px solid transparent; border-radius: 4px; padding: 2px; }
#mview QToolButton:hover, #mlogin QToolButton:hover { background: @headerStrip; }
#mview QToolButton:focus, #mlogin QToolButton:focus { border-color: @pageFocus; }
QPushButton[lookup="true"] { color: @accent; text-align: right; padding: 2px 4px; border: 2px solid transparent;
                             border-radius: 4px; }
QPushButton[lookup="true"]:hover { text-decoration: underline; }
QPushButton[lookup="true"]:focus { border-color: @pageFocus; text-decoration: underline; }
QPushButton[accent="true"] { background: @accent; color: @white; border: 2px solid @accent; border-radius: 4px;
                             padding: 4px 14px; font-weight: bold; }
QPushButton[accent="true"]:hover { background: #0d47a1; }
QPushButton[accent="true"]:focus { border: 3px solid @accentFocus; padding: 3px 13px; }
QTableView { gridline-color: #cfd8dc; selection-background-color: @accent; selection-color: @white; }
QTableView:focus { border: 2px solid @pageFocus; }
QHeaderView::section { background: @sumStrip; padding: 3px; border: none; border-right: 1px solid #cfd8dc;
                       border-bottom: 1px solid #b0bec5; }
#lnincsjegy { color: @emptyListText; font-size: 13pt; }
)");
    // Each placeholder that begins with another is listed before it: "@panelButtonBorder" before
    // "@panelButton", "@panelText" and "@panelFocus" before "@panel", "@selectedBorder" before
    // "@selected", and "@accentFocus" before "@accent". A placeholder used in the sheet but
    // missing here stays in the sheet as written.
    const std::pair<const char*, QColor> names[] = {
        {"@panelButtonBorder", c.panelButtonBorder},
        {"@panelButton", c.panelButton},
        {"@panelText", c.panelText},
        {"@panelFocus", c.panelFocus},
        {"@panel", c.panel},
        {"@weightBox", c.weightBox},
        {"@selectedBorder", c.selectedBorder},
        {"@selected", c.selected},
        {"@white", c.white},
        {"@inPosition", c.inPosition},
        {"@notInPosition", c.notInPosition},
        {"@headerStrip", c.headerStrip},
        {"@sumStrip", c.sumStrip},
        {"@pageFocus", c.pageFocus},
        {"@accentFocus", c.accentFocus},
        {"@accent", c.accent},
        {"@emptyListText", c.emptyListText},
    };
    // Longer names first, so "@panelButton" is not taken for "@panel" followed by "Button".
    for (const auto& [name, colour] : names)
        sheet.replace(QLatin1String(name), hex(colour));
    // The sheet is rebuilt on every call, from the shared colours.
    return sheet;
}

} // namespace merleg
