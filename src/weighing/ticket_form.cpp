// The ticket window's decisions that need no window.
#include "weighing/ticket_form.h"

#include "base/text_utils.h"
#include "config/delphi_format.h"
#include "config/message_table.h"
#include "config/param_store.h"
#include "data/firebird.h"
#include "data/sql_helpers.h"
#include "weighing/ticket.h"

namespace merleg {
namespace {

// A missing column, a null or 0 reads as false; any other integer reads as true.
bool flagOf(const fb::Statement& st, const char* column) {
    const int i = st.columnIndex(QLatin1String(column));
    return i >= 0 && !st.isNull(i) && st.value(i).toInt() != 0;
}

// Like intOf below, an absent or null column yields an empty value, so the loaders work on a table
// lacking one of these columns.
QString textOf(const fb::Statement& st, const char* column) {
    const int i = st.columnIndex(QLatin1String(column));
    return i >= 0 && !st.isNull(i) ? st.value(i).toString() : QString();
}

int intOf(const fb::Statement& st, const char* column) {
    const int i = st.columnIndex(QLatin1String(column));
    return i >= 0 && !st.isNull(i) ? st.value(i).toInt() : 0;
}

} // namespace

// Ids of 0 or less query nothing. Only the first row is read, and TIPUS is cut to its first letter
// in upper case, so "k..." becomes "K".
std::optional<MoveTypeSettings> LoadMoveType(fb::Connection& weighing, int mnemid) {
    if (mnemid <= 0)
        return std::nullopt;
    fb::Statement st(weighing);
    st.prepare(QStringLiteral("SELECT TIPUS, SZARIT, DB, KONTENER, KALO, DEF FROM TMNEM WHERE MNEMID=:id"));
    st.bind(QStringLiteral("id"), mnemid);
    st.execute();
    std::optional<MoveTypeSettings> type;
    if (st.next()) {
        type = MoveTypeSettings{textOf(st, "TIPUS").left(1).toUpper(),
                                flagOf(st, "SZARIT"),
                                flagOf(st, "DB"),
                                flagOf(st, "KONTENER"),
                                flagOf(st, "KALO"),
                                textOf(st, "DEF")};
    }
    st.close();
    return type;
}

MoveTypeView ApplyMoveType(Tmerlegjegy& t, const std::optional<MoveTypeSettings>& type, int dryingMode,
                           const std::vector<Tmezodef>& fields) {
    const MoveTypeSettings none;
    // Without a type a default MoveTypeSettings is used, with every flag false, so LEVOK and
    // SZARITALG become 0 and nothing optional is shown.
    const MoveTypeSettings& m = type ? *type : none;
    MoveTypeView view;
    t.MNEMTIPUS = m.tipus.left(TicketCapacity::MNEMTIPUS);
    view.piecesVisible = m.db;
    // A type marked both container and pieces gets LEVOK 1: the container deduction wins.
    t.LEVOK = m.kontener ? 1 : (m.kalo ? 2 : 0);
    view.perPieceVisible = view.piecesVisible && t.LEVOK == 2;
    view.deductionVisible = t.LEVOK != 0;
    view.deductionReadOnly = t.LEVOK == 2;
    t.SZARITALG = m.szarit ? dryingMode : 0;
    view.qualityVisible = m.szarit;
    // This must follow the SZARITALG assignment, since the raise depends on the algorithm.
    t.SZEMET = RaisedImpurity(t.SZARITALG, t.SZEMET);
    view.extraVisible.reserve(fields.size());
    for (const Tmezodef& f : fields)
        view.extraVisible.push_back(!f.name.isEmpty() && ExtraFieldFlag(m.def, f.name));
    return view;
}

double RaisedImpurity(int algorithm, double impurity) {
    // The negated test also raises a NaN: 1.5 and NaN become 2.0, and 3 stays 3. Other algorithms
    // keep the value as it is.
    return algorithm == 2 && !(impurity > 2) ? 2.0 : impurity;
}

QString SampleNumber(const QString& mintaszam, qint64 merlegid, const QString& kind) {
    // The kind is looked up as a substring of the second "|" field, so kind "K" matches a list
    // written "BK". The first field is then the format, with the id as its argument.
    if (mintaszam.isEmpty() || merlegid <= 0 || kind.isEmpty() ||
        !FieldN(2, QLatin1Char('|'), mintaszam).contains(kind))
        return QString();
    return FormatText(FieldN(1, QLatin1Char('|'), mintaszam), {merlegid});
}

std::optional<VehicleDefaults> LoadVehicle(fb::Connection& weighing, int gkid) {
    if (gkid <= 0)
        return std::nullopt;
    fb::Statement st(weighing);
    // Left joins keep a vehicle with no partner or carrier, and the names are only taken when the
    // id is above 0.
    st.prepare(QStringLiteral("SELECT G.GKID, G.FRSZ, G.PARTNER, P.PARTNERNEV, G.FUVAR, F.PARTNERNEV AS FUVARNEV, "
                              "G.DTARA, G.DTARAIDO FROM TGK G LEFT JOIN TPARTNER P ON P.PARTNERID=G.PARTNER "
                              "LEFT JOIN TPARTNER F ON F.PARTNERID=G.FUVAR WHERE G.GKID=:id"));
    st.bind(QStringLiteral("id"), gkid);
    st.execute();
    std::optional<VehicleDefaults> v;
    if (st.next()) {
        VehicleDefaults d;
        d.gkid = intOf(st, "GKID");
        d.frsz = textOf(st, "FRSZ");
        d.partner = intOf(st, "PARTNER");
        d.partnerName = d.partner > 0 ? textOf(st, "PARTNERNEV") : QString();
        d.fuvar = intOf(st, "FUVAR");
        d.fuvarName = d.fuvar > 0 ? textOf(st, "FUVARNEV") : QString();
        d.dtara = intOf(st, "DTARA");
        const int i = st.columnIndex(QStringLiteral("DTARAIDO"));
        if (i >= 0 && !st.isNull(i))
            d.dtaraido = st.value(i).toDateTime();
        v = d;
    }
    st.close();
    return v;
}

// With a stored tare of 12500: "" or "0" gives Take, "12 500" gives Keep, "12 400" gives Ask, and
// an unreadable text also gives Ask. A stored tare of 0 or less always gives Keep.
StoredTare StoredTareChoice(const QString& currentTareText, int storedTare) {
    if (storedTare <= 0)
        return StoredTare::Keep;
    const QString current = currentTareText.trimmed();
    if (current.isEmpty() || current == QLatin1String("0"))
        return StoredTare::Take;
    const ManualWeight w = CheckManualWeight(current);
    return w.ok && w.kg == storedTare ? StoredTare::Keep : StoredTare::Ask;
}

ManualWeight CheckManualWeight(const QString& text) {
    QString digits = text;
    // Blanks (also the no-break blanks of the locale's thousands separator) group the digits.
    digits.remove(QLatin1Char(' ')).remove(QChar(0x00A0)).remove(QChar(0x202F));
    ManualWeight w;
    // Text made only of blanks counts as 0 and is accepted.
    if (digits.isEmpty())
        return w;
    bool allDigits = true;
    for (QChar c : digits)
        allDigits = allDigits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    qint64 value = 0;
    // Nine digits fit easily in qint64, so toLongLong cannot overflow before the range check. "1
    // 000 000" reads as 1000000 and is refused; "-5" and "12.5" fail the digit test.
    if (allDigits && digits.size() <= 9) {
        value = digits.toLongLong();
        if (value <= kMaxManualWeight) {
            w.kg = static_cast<int>(value);
            return w;
        }
    }
    w.ok = false;
    // The message quotes the operator's own trimmed text, not the stripped digits, together with
    // the limit grouped by thousands.
    w.error = FormatText(MessageOr(QStringLiteral("fmjegy.sulyhiba"),
                                   QStringLiteral("A beírt súly (%s) nem fogadható el.|Egész kilogrammot írjon be 0 "
                                                  "és %s kg között.")),
                         {text.trimmed(), FormatThousands(kMaxManualWeight)});
    return w;
}

QString ExtraFieldsDef(const std::vector<std::pair<QString, QString>>& values) {
    QString def;
    for (const auto& [name, value] : values)
        def += name + QLatin1Char('=') + value + QLatin1Char('|');
    return def;
}

QString EkaerPlate(const QString& frsz, const QString& pot) {
    // " ABC123 " and "XYZ987" give "ABC123 XYZ987". The cut comes after joining, so a long trailer
    // plate is the part shortened.
    QString plate = frsz.trimmed();
    if (!pot.trimmed().isEmpty())
        plate += QLatin1Char(' ') + pot.trimmed();
    return plate.left(TicketCapacity::FRSZ);
}

RemarkList RemarkList::FromParams(const ParamStore& params) {
    QStringList items;
    // Blank entries are dropped here. Unlike add, duplicates read from the store are kept.
    for (const QString& item : params.fileEntry(QStringLiteral("merlegmegj")).split(QLatin1Char('|'))) {
        const QString c = clean(item);
        if (!c.isEmpty())
            items << c;
    }
    return RemarkList(items);
}

QString RemarkList::clean(const QString& text) {
    QString c = text;
    // "|" and line breaks would split an entry in the "|"-joined store or the line-per-remark
    // file, so they become blanks.
    c.replace(QLatin1Char('|'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    c.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return c.trimmed().left(TicketCapacity::MEGJ);
}

bool RemarkList::add(const QString& text) {
    const QString c = clean(text);
    // Duplicates are compared after cleaning, case-sensitively, so "a|b" is refused when "a b" is
    // already listed.
    if (c.isEmpty() || items_.contains(c))
        return false;
    items_ << c;
    edited_ = true;
    return true;
}

bool RemarkList::replace(int index, const QString& text) {
    const QString c = clean(text);
    // Writing the same text back is no change and leaves edited() as it was.
    if (index < 0 || index >= items_.size() || c.isEmpty() || items_.at(index) == c)
        return false;
    items_[index] = c;
    edited_ = true;
    return true;
}

bool RemarkList::remove(int index) {
    if (index < 0 || index >= items_.size())
        return false;
    items_.removeAt(index);
    edited_ = true;
    return true;
}

bool RemarkList::move(int index, int delta) {
    const int to = index + delta;
    // The target must also lie inside the list, so the first entry cannot move up and the last
    // cannot move down.
    if (index < 0 || index >= items_.size() || to < 0 || to >= items_.size() || delta == 0)
        return false;
    items_.move(index, to);
    edited_ = true;
    return true;
}

void RemarkList::Save(fb::Statement& st, ParamStore& params) const {
    // One remark per line, as the list page's remark filter and the start-up read the document.
    const QString text = items_.join(QStringLiteral("\r\n"));
    try {
        // Closing first frees the statement for the transaction it starts; on failure it is closed
        // again and the error rethrown with nothing committed.
        st.close();
        st.transaction().start();
        st.prepare(QStringLiteral("UPDATE OR INSERT INTO TFILE (KOD, ERTEK) VALUES ('merlegmegj.txt', :ertek) "
                                  "MATCHING (KOD)"));
        st.bind(QStringLiteral("ertek"), text);
        st.execute();
    } catch (...) {
        st.close();
        throw;
    }
    st.close();
    st.transaction().commit();
    // The parameter store changes only after the commit, so a failed write leaves the run's list
    // as it was.
    params.setFileEntry(QStringLiteral("merlegmegj"), items_.join(QLatin1Char('|')));
}

} // namespace merleg
