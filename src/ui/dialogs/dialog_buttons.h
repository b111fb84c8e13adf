// The "Vissza" and "OK" buttons at the bottom right of the program's small dialogs.
#pragma once

class QBoxLayout;
class QDialog;
class QPushButton;

namespace merleg {

// Adds the row to layout: btnvissza rejects, btnok (the default button) accepts.
void AddDialogButtons(QDialog* dialog, QBoxLayout* layout, QPushButton** btnok, QPushButton** btnvissza);

} // namespace merleg
