// Small pieces the master-data windows share: named labels, boxes and look-up buttons, upper-case boxes,
// the failure of a save, and placing a window over its owner.
#pragma once

#include <QString>

class QDialog;
class QLabel;
class QLineEdit;
class QToolButton;
class QWidget;

namespace merleg {

QLabel* NamedLabel(QWidget* parent, const char* name, const QString& text, QWidget* buddy);
// A box of at most maxLength characters; upperCase turns what is typed into capitals as it is typed.
QLineEdit* NamedEdit(QWidget* parent, const char* name, int maxLength, bool upperCase = false);
// A small "+" or "-" button; the tooltip says what it does.
QToolButton* NamedToolButton(QWidget* parent, const char* name, const QString& text, const QString& tooltip);
// Centred on the owner's window (the screen when there is none), never larger than the screen's free area.
void PlaceOverOwner(QDialog* dialog);
// A save that failed: the database's refusal, a row deleted meanwhile or a text it cannot hold is told to the
// operator (and logged); the window stays open.
void ReportSaveFailure(QWidget* window, const std::exception& error);

} // namespace merleg
