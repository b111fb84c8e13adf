// The pieces the login, user and password windows share: boxes that type in upper case, the red message
// line, the focus mark and the placement of a small window.
#pragma once

#include <QString>
#include <functional>

class QBoxLayout;
class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace merleg {

// A box that turns what is typed into upper case and holds at most maxLength characters; a password box
// shows "*" for every character.
QLineEdit* NewCredentialEdit(QWidget* parent, const QString& name, int maxLength, bool password);
// A red, word-wrapped message line (contrast above 4.5:1 on the window colour), empty and hidden at first.
QLabel* NewMessageLine(QWidget* parent, const QString& name);
// Shows text on the line (hidden when empty).
void ShowMessageLine(QLabel* line, const QString& text);
// A clear mark on whichever box, check box or button has the focus.
void MarkFocus(QWidget* window);
// The new-password boxes of a window: entering the password box disables "OK" until the boxes are checked;
// check runs at every change of either box and when either is left.
void WatchNewPasswordBoxes(QPushButton* ok, QLineEdit* password, QLineEdit* repeat, std::function<void()> check);
// A lone "OK" (btnok, the default button) at the right of a new row of layout.
QPushButton* AddOkButton(QDialog* dialog, QBoxLayout* layout);
// Centres the window on its owner when the owner is shown, otherwise on the screen, never larger than the
// screen's available area.
void PlaceWindow(QWidget* window);

} // namespace merleg
