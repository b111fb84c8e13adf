// The ticket's logo position and signatory list.
#include "config/ticket_options.h"

#include "base/text_utils.h"

namespace merleg {

LogoPosition ParseLogoPosition(const QString& text) {
    LogoPosition p;
    const QString t = text.trimmed();
    if (t.isEmpty() || t.compare(QLatin1String("cxt"), Qt::CaseInsensitive) == 0)
        return p;
    p.centred = false;
    p.x = QString::number(StrToIntDigits(FieldN(1, QLatin1Char('x'), t.toLower())));
    p.y = QString::number(StrToIntDigits(FieldN(2, QLatin1Char('x'), t.toLower())));
    return p;
}

QString LogoPositionText(const LogoPosition& position) {
    if (position.centred)
        return QStringLiteral("cxt");
    return QString::number(StrToIntDigits(position.x)) + QLatin1Char('x') + QString::number(StrToIntDigits(position.y));
}

QStringList SignatoryItems(const QString& stored) {
    QStringList items;
    for (const QString& item : stored.split(QLatin1Char('|')))
        if (!item.isEmpty())
            items << item;
    return items;
}

SignatoryList AddSignatory(const QStringList& items, const QString& signatory) {
    SignatoryList list;
    list.items = items;
    // An empty box chooses no signatory; it is no item of the list.
    if (!signatory.isEmpty() && !items.contains(signatory))
        list.items.prepend(signatory);
    for (const QString& item : list.items) {
        // One item too long to fit (a signatory of 100 characters) must not cost the list its others.
        if (list.stored.size() + item.size() >= kSignatoryListLength)
            continue;
        list.stored += item + QLatin1Char('|');
    }
    return list;
}

} // namespace merleg
