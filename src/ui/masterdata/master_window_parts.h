// Small pieces the master-data windows share: named labels, boxes and look-up buttons, upper-case boxes,
// the failure of a save, and placing a window over its owner.
#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QToolButton;
class QWidget;

namespace merleg {

class BrowseDataset;

namespace fb {
class Connection;
}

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

// Upper-cases the code in box and shows its name from table (TORSZAG or TGKORSZAG) in label; nothing when
// the code is unknown or cannot be looked up (the save looks it up again).
void ShowCountryName(fb::Connection* weighing, const QString& table, QLineEdit* box, QLabel* label);
// The country browser ("Országok") over countries; a picked code goes into box and its name into label.
void PickCountry(QWidget* owner, fb::Connection* weighing, BrowseDataset& countries, const QString& editTitleKey,
                 QLineEdit* box, QLabel* label);

// Centres window, shows it modally and returns whether it saved, and then its saved identifier.
template <typename Window> bool RunEditWindow(Window& window, qint64* savedId) {
    PlaceOverOwner(&window);
    if (window.exec() != QDialog::Accepted)
        return false;
    if (savedId)
        *savedId = window.savedId();
    return true;
}

} // namespace merleg
