// The ticket's logo position and signatory list as the options page keeps them in mjegy.logopoz and
// mjegy.alairok.
#pragma once

#include <QString>
#include <QStringList>

namespace merleg {

// "cxt": centred at the top; otherwise x and y in millimetres written as x + "x" + y.
struct LogoPosition {
    bool centred = true;
    QString x = QStringLiteral("5");
    QString y = QStringLiteral("5");
};
// An empty text keeps the defaults (centred, 5 and 5 in the boxes).
LogoPosition ParseLogoPosition(const QString& text);
QString LogoPositionText(const LogoPosition& position);

// The stored signatory list holds fewer than this many characters before its last bar.
constexpr int kSignatoryListLength = 100;

// The items of a stored list ("a|b|"), empty items left out.
QStringList SignatoryItems(const QString& stored);
// A signatory that is not in the list yet goes first; the stored text takes the items in order, each
// followed by "|", every one whose length added to the length so far stays below kSignatoryListLength.
struct SignatoryList {
    QStringList items;
    QString stored;
};
SignatoryList AddSignatory(const QStringList& items, const QString& signatory);

} // namespace merleg
