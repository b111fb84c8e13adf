// Reading, checking and writing the master rows that have windows of their own.
#include "masterdata/master_records.h"

#include "base/program_logs.h"
#include "base/win1250.h"
#include "config/delphi_format.h"
#include "config/message_table.h"
#include "data/firebird.h"
#include "data/sql_helpers.h"
#include "masterdata/record_form.h"

namespace merleg {
namespace {

// Timestamp format in which SaveVehicle writes DTARAIDO as text.
const QString kStamp = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// Looks up the message text for key through MessageOr, with the given Hungarian text as fallback,
// and fills its placeholders from args with FormatText; every check message below is built here.
QString fill(const QString& key, const QString& fallback, const QVariantList& args = {}) {
    return FormatText(MessageOr(key, fallback), args);
}

// Runs one SELECT with named parameters on a statement of its own; calls row for every row.
void select(fb::Connection& weighing, const QString& sql, const QVariantMap& params,
            const std::function<void(fb::Statement&)>& row) {
    fb::Statement st(weighing);
    st.prepare(sql);
    // Each map key names a :parameter in sql; binding is by name, so the map's own key order does
    // not matter.
    for (auto it = params.begin(); it != params.end(); ++it)
        st.bind(it.key(), it.value());
    st.execute();
    // row is called once for each fetched row, with the statement positioned on it. With no rows
    // it is never called: the Load functions then return an empty optional, and the duplicate
    // checks leave taken false.
    while (st.next())
        row(st);
    st.close();
}

// A NULL column reads as an empty string, so record fields never hold a null QString from the
// database.
QString text(fb::Statement& st, const char* column) {
    const QVariant v = st.value(QLatin1String(column));
    return v.isNull() ? QString() : v.toString();
}
// A NULL column reads as 0, so the flag columns below read a NULL as off, except AKTIV, which is
// tested for NULL first.
qint64 number(fb::Statement& st, const char* column) {
    const QVariant v = st.value(QLatin1String(column));
    return v.isNull() ? 0 : v.toLongLong();
}

// INSERT ... RETURNING or UPDATE ... RETURNING the identifier, committed at once; an update that finds no
// row is a row another workstation deleted meanwhile.
qint64 writeRow(fb::Connection& weighing, const QString& table, const QString& idField, qint64 id,
                const RowBuilder& row) {
    // An identifier of 0 or below is a row not yet in the table. With id 0 and TPARTNER the
    // statement is an INSERT ending in RETURNING PARTNERID; with id 42 it is an UPDATE with WHERE
    // PARTNERID= and QuoteInt(42), also returning PARTNERID.
    const bool newRow = id <= 0;
    const QString sql =
        newRow ? row.BuildStatement(RowBuilder::Kind::Insert, table, QStringLiteral("RETURNING ") + idField)
               : row.BuildStatement(RowBuilder::Kind::Update, table,
                                    QStringLiteral("WHERE ") + idField + QLatin1Char('=') + QuoteInt(id) +
                                        QStringLiteral(" RETURNING ") + idField);
    // The full statement is logged before it runs, so the values of a failing write can be found
    // in the log.
    WriteLog(sql);
    fb::Statement st(weighing);
    qint64 saved = id;
    try {
        st.transaction().start();
        st.execute(sql);
        // The returned column becomes the result: the generated key for an insert, the same key
        // for an update. An update that returns no row matched nothing in its WHERE.
        if (st.next() && !st.isNull(0))
            saved = st.integer(0);
        else if (!newRow)
            throw RecordGoneError(table, id);
        st.close();
        st.transaction().commit();
    } catch (...) {
        st.close();
        st.transaction().abandon();
        throw;
    }
    return saved;
}

// Flags are written as the text "1" or "0", the same form RowBuilder receives for every other
// value here.
QString aktiv(bool on) {
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

// Texts are checked in the order given, and only the first one that does not fit is reported.
QString Win1250Problem(const std::vector<LabelledText>& texts) {
    for (const auto& [label, value] : texts) {
        if (FitsWin1250(value))
            continue;
        // Finds the first single character that does not fit, so the message can quote it.
        QString bad;
        for (const QChar ch : value)
            if (!FitsWin1250(QString(ch))) {
                bad = QString(ch);
                break;
            }
        // The caption is cleaned for the message: trailing colons are chopped and '&' accelerator
        // markers removed, so "&Név:" becomes "Név".
        QString field = label;
        while (field.endsWith(QLatin1Char(':')))
            field.chop(1);
        return fill(QStringLiteral("karakterhiba"),
                    QStringLiteral("A(z) „%s” mezőben olyan karakter van, amelyet az adatbázis nem tud tárolni: %s"),
                    {field.remove(QLatin1Char('&')), bad});
    }
    // An empty result means every text fits; callers test isEmpty.
    return {};
}

// SaveVehicle stores this form and VehicleProblem compares it, so " abc-12 " and "ABC-12" count as
// the same plate.
QString NormalisePlate(const QString& typed) {
    return typed.trimmed().toUpper();
}

std::optional<QString> CountryName(fb::Connection& weighing, const QString& table, const QString& code) {
    // The code is trimmed and upper-cased before the lookup; an empty code returns nothing without
    // running a query.
    const QString kod = code.trimmed().toUpper();
    if (kod.isEmpty())
        return std::nullopt;
    // The table name becomes part of the SQL text, and the code is bound as :kod.
    const auto v = LookupValue(weighing, QStringLiteral("SELECT NEV FROM ") + table + QStringLiteral(" WHERE KOD=:kod"),
                               QStringLiteral("kod"), kod, QStringLiteral("NEV"));
    if (!v)
        return std::nullopt;
    return v->toString();
}

// --- partners ----------------------------------------------------------------------------------------------

std::optional<PartnerRecord> LoadPartner(fb::Connection& weighing, qint64 id) {
    // Stays empty when no row has the identifier; if several rows came back, the last one would
    // win.
    std::optional<PartnerRecord> out;
    // The LEFT JOIN keeps partners whose country code is empty or missing from TORSZAG; ORSZAGNEV
    // is then NULL and reads as empty.
    select(weighing,
           QStringLiteral("SELECT P.*, O.NEV ORSZAGNEV FROM TPARTNER AS P LEFT JOIN TORSZAG AS O ON "
                          "O.KOD=P.CIM_ORSZAG WHERE P.PARTNERID=:id"),
           {{QStringLiteral("id"), id}}, [&](fb::Statement& st) {
               PartnerRecord p;
               p.nev = text(st, "PARTNERNEV");
               p.adoszam = text(st, "ADOSZAM");
               p.orszag = text(st, "CIM_ORSZAG");
               p.irszam = text(st, "CIM_IRSZAM");
               p.varos = text(st, "CIM_VAROS");
               p.utca = text(st, "CIM_UTCA");
               p.tel = text(st, "TEL");
               p.email = text(st, "EMAIL");
               p.megj = text(st, "MEGJ");
               // A NULL AKTIV counts as active, like the struct's default; only a stored 0 makes
               // the partner inactive.
               p.aktiv = st.value(QStringLiteral("AKTIV")).isNull() || number(st, "AKTIV") != 0;
               p.orszagNev = text(st, "ORSZAGNEV");
               out = p;
           });
    return out;
}

// The name is checked first, so an empty name is reported even when other fields hold characters
// the code page cannot take. The country is not checked because SavePartner replaces an unknown
// code anyway.
QString PartnerProblem(const PartnerRecord& p) {
    if (p.nev.trimmed().isEmpty())
        return fill(QStringLiteral("partner.nevkell"), QStringLiteral("Adja meg a partner nevét!"));
    return Win1250Problem({{MessageOr(QStringLiteral("fpartner.lnev"), QStringLiteral("Név")), p.nev},
                           {MessageOr(QStringLiteral("fpartner.ladoszam"), QStringLiteral("Adószám")), p.adoszam},
                           {MessageOr(QStringLiteral("fpartner.lirszam"), QStringLiteral("Irányítószám")), p.irszam},
                           {MessageOr(QStringLiteral("fpartner.lvaros"), QStringLiteral("Település")), p.varos},
                           {MessageOr(QStringLiteral("fpartner.lutca"), QStringLiteral("Cím")), p.utca},
                           {MessageOr(QStringLiteral("fpartner.ltel"), QStringLiteral("Telefon")), p.tel},
                           {MessageOr(QStringLiteral("fpartner.lemail"), QStringLiteral("Email")), p.email},
                           {MessageOr(QStringLiteral("fpartner.lmegj"), QStringLiteral("Megjegyzés")), p.megj}});
}

qint64 SavePartner(fb::Connection& weighing, qint64 id, PartnerRecord p) {
    p.orszag = p.orszag.trimmed().toUpper();
    // A code with no row in TORSZAG is cleared instead of refused, so the partner still saves. The
    // trim and upper-casing are repeated here because CountryName does not return the code it
    // looked up.
    if (!CountryName(weighing, QStringLiteral("TORSZAG"), p.orszag))
        p.orszag.clear();
    RowBuilder row;
    // The name is trimmed, tax number and postcode are trimmed and upper-cased, and the other
    // texts are stored as typed.
    row.AddValue(QStringLiteral("PARTNERNEV"), p.nev.trimmed());
    row.AddValue(QStringLiteral("ADOSZAM"), p.adoszam.trimmed().toUpper());
    row.AddValue(QStringLiteral("CIM_ORSZAG"), p.orszag);
    row.AddValue(QStringLiteral("CIM_IRSZAM"), p.irszam.trimmed().toUpper());
    row.AddValue(QStringLiteral("CIM_VAROS"), p.varos);
    row.AddValue(QStringLiteral("CIM_UTCA"), p.utca);
    row.AddValue(QStringLiteral("TEL"), p.tel);
    row.AddValue(QStringLiteral("EMAIL"), p.email);
    row.AddValue(QStringLiteral("MEGJ"), p.megj);
    row.AddValue(QStringLiteral("AKTIV"), aktiv(p.aktiv));
    return writeRow(weighing, QStringLiteral("TPARTNER"), QStringLiteral("PARTNERID"), id, row);
}

// --- vehicles ----------------------------------------------------------------------------------------------

std::optional<VehicleRecord> LoadVehicleRecord(fb::Connection& weighing, qint64 id) {
    std::optional<VehicleRecord> out;
    // TPARTNER is joined twice: P supplies the name for PARTNER and F the name for FUVAR. Each
    // name is empty when the link is 0 or points to no row.
    select(weighing,
           QStringLiteral("SELECT G.*, P.PARTNERNEV AS PARTNERNEV, F.PARTNERNEV AS FUVARNEV, O.NEV AS ORSZAGNEV "
                          "FROM TGK AS G LEFT JOIN TPARTNER AS P ON P.PARTNERID=G.PARTNER LEFT JOIN TPARTNER AS F "
                          "ON F.PARTNERID=G.FUVAR LEFT JOIN TGKORSZAG AS O ON O.KOD=G.ORSZAG WHERE G.GKID=:id"),
           {{QStringLiteral("id"), id}}, [&](fb::Statement& st) {
               VehicleRecord v;
               v.frsz = text(st, "FRSZ");
               v.orszag = text(st, "ORSZAG");
               v.orszagNev = text(st, "ORSZAGNEV");
               v.partner = number(st, "PARTNER");
               v.partnerNev = text(st, "PARTNERNEV");
               v.fuvar = number(st, "FUVAR");
               v.fuvarNev = text(st, "FUVARNEV");
               v.dtara = static_cast<int>(number(st, "DTARA"));
               // DTARAIDO stays an invalid QDateTime when NULL; SaveVehicle then writes no time.
               const QVariant ido = st.value(QStringLiteral("DTARAIDO"));
               if (!ido.isNull())
                   v.dtaraido = ido.toDateTime();
               const QString jelleg = text(st, "JELLEG").left(1).toUpper();
               v.jelleg = jelleg == QLatin1String("I") || jelleg == QLatin1String("S") ? jelleg : QString();
               v.megj = text(st, "MEGJ");
               v.aktiv = st.value(QStringLiteral("AKTIV")).isNull() || number(st, "AKTIV") != 0;
               out = v;
           });
    return out;
}

QString VehicleProblem(fb::Connection& weighing, qint64 id, const VehicleRecord& v) {
    const QString plate = NormalisePlate(v.frsz);
    if (plate.isEmpty())
        return fill(QStringLiteral("gk.frszkell"), QStringLiteral("Adja meg a rendszámot!"));
    // The plate is checked in its normalised form, which is the form that will be stored.
    const QString bad =
        Win1250Problem({{MessageOr(QStringLiteral("fgk.lfrsz"), QStringLiteral("Frsz")), plate},
                        {MessageOr(QStringLiteral("fgk.lmegj"), QStringLiteral("Megjegyzés")), v.megj}});
    if (!bad.isEmpty())
        return bad;
    // The query compares the stored plates, trimmed and upper-cased, with the normalised plate.
    // GKID<>:id skips the vehicle's own row when it is edited.
    bool taken = false;
    select(weighing, QStringLiteral("SELECT FIRST 1 GKID FROM TGK WHERE UPPER(TRIM(FRSZ))=:frsz AND GKID<>:id"),
           {{QStringLiteral("frsz"), plate}, {QStringLiteral("id"), id}}, [&](fb::Statement&) { taken = true; });
    if (taken)
        return fill(QStringLiteral("gk.frszfoglalt"), QStringLiteral("A(z) %s rendszámú jármű már szerepel."), {plate});
    return {};
}

qint64 SaveVehicle(fb::Connection& weighing, qint64 id, VehicleRecord v) {
    // Same handling as for partners, but against the plate-country list TGKORSZAG.
    v.orszag = v.orszag.trimmed().toUpper();
    if (!CountryName(weighing, QStringLiteral("TGKORSZAG"), v.orszag))
        v.orszag.clear();
    RowBuilder row;
    row.AddValue(QStringLiteral("FRSZ"), NormalisePlate(v.frsz));
    row.AddValue(QStringLiteral("ORSZAG"), v.orszag);
    // Negative partner or carrier identifiers are stored as 0.
    row.AddValue(QStringLiteral("FUVAR"), QString::number(qMax<qint64>(v.fuvar, 0)));
    row.AddValue(QStringLiteral("PARTNER"), QString::number(qMax<qint64>(v.partner, 0)));
    // A positive tare with an invalid time writes DTARA alone and leaves the stored DTARAIDO
    // unchanged.
    if (v.dtara > 0) {
        row.AddValue(QStringLiteral("DTARA"), QString::number(v.dtara));
        if (v.dtaraido.isValid())
            row.AddValue(QStringLiteral("DTARAIDO"), v.dtaraido.toString(kStamp));
    } else if (id > 0) {
        row.AddValue(QStringLiteral("DTARA"), QStringLiteral("0"));
    }
    // JELLEG is written as held and not narrowed here; only LoadVehicleRecord limits it to I, S or
    // empty.
    row.AddValue(QStringLiteral("JELLEG"), v.jelleg);
    row.AddValue(QStringLiteral("MEGJ"), v.megj);
    row.AddValue(QStringLiteral("AKTIV"), aktiv(v.aktiv));
    return writeRow(weighing, QStringLiteral("TGK"), QStringLiteral("GKID"), id, row);
}

// --- codes -------------------------------------------------------------------------------------------------

std::optional<CodeRecord> LoadCode(fb::Connection& weighing, qint64 id) {
    std::optional<CodeRecord> out;
    select(weighing, QStringLiteral("SELECT * FROM TKOD WHERE KODID=:id"), {{QStringLiteral("id"), id}},
           [&](fb::Statement& st) {
               CodeRecord c;
               c.tabla = text(st, "TABLA");
               c.nev = text(st, "NEV");
               c.megj = text(st, "MEGJ");
               c.aktiv = st.value(QStringLiteral("AKTIV")).isNull() || number(st, "AKTIV") != 0;
               out = c;
           });
    return out;
}

QString CodeProblem(fb::Connection& weighing, qint64 id, const CodeRecord& c) {
    // The name is trimmed once and used for the empty check, the code-page check and, upper-cased,
    // the duplicate query.
    const QString name = c.nev.trimmed();
    if (name.isEmpty())
        return fill(QStringLiteral("kod.nevkell"), QStringLiteral("Adja meg a kód megnevezését!"));
    const QString bad =
        Win1250Problem({{MessageOr(QStringLiteral("fkod.lnev"), QStringLiteral("Megnevezés")), name},
                        {MessageOr(QStringLiteral("fkod.lmegj"), QStringLiteral("Megjegyzés")), c.megj}});
    if (!bad.isEmpty())
        return bad;
    bool taken = false;
    // Duplicates are looked for only within the same TABLA, so one name may appear under two
    // fields. KODID<>:id skips the code's own row.
    select(weighing,
           QStringLiteral("SELECT FIRST 1 KODID FROM TKOD WHERE TABLA=:tabla AND UPPER(TRIM(NEV))=:nev AND KODID<>:id"),
           {{QStringLiteral("tabla"), c.tabla}, {QStringLiteral("nev"), name.toUpper()}, {QStringLiteral("id"), id}},
           [&](fb::Statement&) { taken = true; });
    if (taken)
        return fill(QStringLiteral("kod.nevfoglalt"), QStringLiteral("A(z) %s kód már szerepel ebben a listában."),
                    {name});
    return {};
}

// Nothing is checked here. Only the name is trimmed; TABLA and MEGJ are stored as given.
qint64 SaveCode(fb::Connection& weighing, qint64 id, const CodeRecord& c) {
    RowBuilder row;
    row.AddValue(QStringLiteral("TABLA"), c.tabla);
    row.AddValue(QStringLiteral("NEV"), c.nev.trimmed());
    row.AddValue(QStringLiteral("MEGJ"), c.megj);
    row.AddValue(QStringLiteral("AKTIV"), aktiv(c.aktiv));
    return writeRow(weighing, QStringLiteral("TKOD"), QStringLiteral("KODID"), id, row);
}

// --- movement types ----------------------------------------------------------------------------------------

std::optional<MoveTypeRecord> LoadMoveTypeRecord(fb::Connection& weighing, qint64 id) {
    std::optional<MoveTypeRecord> out;
    select(weighing, QStringLiteral("SELECT * FROM TMNEM WHERE MNEMID=:id"), {{QStringLiteral("id"), id}},
           [&](fb::Statement& st) {
               MoveTypeRecord m;
               m.rovidnev = text(st, "ROVIDNEV");
               m.hosszunev = text(st, "HOSSZUNEV");
               m.szallminta = text(st, "SZALLMINTA");
               // Example: "b" gives "B", "k" gives "K", and anything else, empty included, gives
               // "X". SaveMoveType applies the same rule, so only these three values are read or
               // written.
               const QString t = text(st, "TIPUS").left(1).toUpper();
               m.tipus = t == QLatin1String("B") || t == QLatin1String("K") ? t : QStringLiteral("X");
               m.szarit = number(st, "SZARIT") != 0;
               m.db = number(st, "DB") != 0;
               m.kontener = number(st, "KONTENER") != 0;
               // KALO reads as off whenever KONTENER is on, so a loaded record already keeps the
               // rule SaveMoveType enforces.
               m.kalo = !m.kontener && number(st, "KALO") != 0;
               m.def = text(st, "DEF");
               m.aktiv = st.value(QStringLiteral("AKTIV")).isNull() || number(st, "AKTIV") != 0;
               out = m;
           });
    return out;
}

// Example: fields A, an unnamed one and B, with used {true}, give "A=1|B=0|". The unnamed field is
// skipped but still takes its index in used, and entries beyond the end of used count as 0.
QString MoveTypeDefText(const std::vector<Tmezodef>& fields, const std::vector<bool>& used) {
    QString def;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].name.isEmpty())
            continue;
        const bool on = i < used.size() && used[i];
        def += fields[i].name + QLatin1Char('=') + (on ? QLatin1Char('1') : QLatin1Char('0')) + QLatin1Char('|');
    }
    return def;
}

// Only the three texts are checked; a movement type has no required field here.
QString MoveTypeProblem(const MoveTypeRecord& m) {
    return Win1250Problem(
        {{MessageOr(QStringLiteral("fmnem.lrovidnev"), QStringLiteral("Rövidítés")), m.rovidnev},
         {MessageOr(QStringLiteral("fmnem.lhosszunev"), QStringLiteral("Megnevezés")), m.hosszunev},
         {MessageOr(QStringLiteral("fmnem.lszallminta"), QStringLiteral("Szállev. minta")), m.szallminta}});
}

qint64 SaveMoveType(fb::Connection& weighing, qint64 id, MoveTypeRecord m) {
    RowBuilder row;
    row.AddValue(QStringLiteral("ROVIDNEV"), m.rovidnev);
    row.AddValue(QStringLiteral("HOSSZUNEV"), m.hosszunev);
    // SZALLMINTA is trimmed and upper-cased; the two names are stored as typed.
    row.AddValue(QStringLiteral("SZALLMINTA"), m.szallminta.trimmed().toUpper());
    const QString t = m.tipus.left(1).toUpper();
    row.AddValue(QStringLiteral("TIPUS"), t == QLatin1String("B") || t == QLatin1String("K") ? t : QStringLiteral("X"));
    row.AddValue(QStringLiteral("KONTENER"), aktiv(m.kontener));
    row.AddValue(QStringLiteral("KALO"), aktiv(m.kalo && !m.kontener));
    row.AddValue(QStringLiteral("SZARIT"), aktiv(m.szarit));
    row.AddValue(QStringLiteral("DB"), aktiv(m.db));
    row.AddValue(QStringLiteral("DEF"), m.def);
    row.AddValue(QStringLiteral("AKTIV"), aktiv(m.aktiv));
    return writeRow(weighing, QStringLiteral("TMNEM"), QStringLiteral("MNEMID"), id, row);
}

// --- the generic record dialog -----------------------------------------------------------------------------

QString RecordItemsProblem(const QString& table, const std::vector<RecordItem>& items) {
    // Texts the code page cannot hold are refused by the database layer with its own message.
    if (table.compare(QLatin1String("TCIKK"), Qt::CaseInsensitive) != 0)
        return {};
    // For TCIKK the items are checked in order and the first problem is returned; fields other
    // than CIKKNEV and VIZ are not checked.
    for (const RecordItem& item : items) {
        if (item.field.compare(QLatin1String("CIKKNEV"), Qt::CaseInsensitive) == 0 &&
            item.value.toString().trimmed().isEmpty())
            return fill(QStringLiteral("cikk.nevkell"), QStringLiteral("Adja meg a cikk nevét!"));
        if (item.field.compare(QLatin1String("VIZ"), Qt::CaseInsensitive) == 0) {
            // A value that does not convert reads as 0.0 and passes.
            const double viz = item.value.toDouble();
            // The negated range test also refuses NaN. Example: 14.5 passes, while 100 and -1 are
            // refused.
            if (!(viz >= 0.0 && viz < 100.0))
                return fill(QStringLiteral("cikk.vizhiba"),
                            QStringLiteral("Az alap víztartalom legalább 0 és 100-nál kisebb legyen (%s)."),
                            {item.value.toString()});
        }
    }
    return {};
}

} // namespace merleg
