// Demo and benchmark data: realistic master data and tickets for a weighing database.
#include "demo_data.h"

#include "base/folders.h"
#include "base/ini_file.h"
#include "data/extra_fields.h"
#include "data/firebird.h"
#include "data/sql_helpers.h"
#include "demo_names.h"
#include "weighing/drying_calculation.h"
#include "weighing/ticket_calculation.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <random>

namespace merleg::demo {
namespace {

// Seeded wrapper around mt19937. With the same seed, the same calls in the same order and the same
// standard library, every run draws the same numbers and so writes the same demo data.
class Rng {
public:
    explicit Rng(quint32 seed) : engine_(seed) {}
    // Both ends are inclusive, so between(10, 40) can return 10 or 40; low must not exceed high.
    int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(engine_); }
    double real(double low, double high) { return std::uniform_real_distribution<double>(low, high)(engine_); }
    // real(0, 1) lies in [0, 1), so chance(0) is never true and chance(1) is always true.
    bool chance(double p) { return real(0.0, 1.0) < p; }
    // The vector must not be empty. Each element is equally likely, and the returned reference
    // points into the caller's vector.
    template <typename T> const T& pick(const std::vector<T>& v) {
        return v.at(static_cast<size_t>(between(0, static_cast<int>(v.size()) - 1)));
    }

private:
    std::mt19937 engine_;
};

// One TCIKK row, plus the grain marker and moisture range taken from the Articles() list by exact
// name. Articles not in that list keep grain false and a 0–0 range.
struct Article {
    int id = 0;
    QString name;
    QString unit;
    ArticleDrying drying;
    double moistureLow = 0, moistureHigh = 0;
    bool grain = false;
};

// One TMNEM row. def holds the extra-field definition tested with ExtraFieldFlag, and pattern is
// the delivery-number pattern in which '#' marks the digit positions.
struct MoveType {
    int id = 0;
    QString shortName;
    QString kind;
    bool drying = false, pieces = false, container = false, perPiece = false;
    QString def;
    QString pattern;
};

// One TGK row: the plate, the DTARA tare in kg, and the ids of the vehicle's partner and carrier.
struct Vehicle {
    int id = 0;
    QString plate;
    int tare = 0;
    int partner = 0;
    int carrier = 0;
};

// Everything TicketMaker draws from. It is filled by loadMasterData from the database, not from
// the inserts, so it also works on a database whose master data was already there.
struct MasterData {
    std::vector<int> customers;
    std::vector<int> carriers;
    std::vector<Article> articles;
    std::vector<MoveType> moveTypes;
    std::vector<Vehicle> vehicles;
};

// Gives the first column of the first row as an int, or 0 when there is no row or the value is
// NULL. For example, COUNT(*) on an empty table gives 0.
int scalar(fb::Connection& c, const QString& sql) {
    fb::Statement st(c);
    st.execute(sql);
    const int v = st.next() && !st.isNull(0) ? static_cast<int>(st.integer(0)) : 0;
    st.close();
    return v;
}

// Re-prepares only when the SQL text changes, so a loop repeating one insert prepares it once.
// Values are bound by position in the order parameterNames() lists them, and positions past the
// list's end bind an empty QVariant. The result is the first column of the RETURNING row, or 0.
int insertReturning(fb::Statement& st, const QString& sql, const QVariantList& values) {
    if (st.sql() != sql)
        st.prepare(sql);
    const QStringList names = st.parameterNames();
    for (int i = 0; i < names.size(); ++i)
        st.bind(names.at(i), values.value(i));
    st.execute();
    const int id = st.next() ? static_cast<int>(st.integer(0)) : 0;
    st.close();
    return id;
}

QString plate(Rng& rng) {
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPRSTUVWXZ");
    auto letter = [&] { return letters.at(rng.between(0, static_cast<int>(letters.size()) - 1)); };
    // Otherwise the plate is three letters, a dash and three digits, for example ABC-123.
    if (rng.chance(0.25)) // the newer four-letter plates
        return QStringLiteral("AA") + QLatin1Char(' ') + letter() + letter() + QLatin1Char('-') +
               QStringLiteral("%1").arg(rng.between(100, 999));
    return QString(letter()) + letter() + letter() + QLatin1Char('-') + QStringLiteral("%1").arg(rng.between(100, 999));
}

// Rounds to the nearest 20 kg, halves away from zero. 13517 / 20 = 675.85 → 676 → 13520, and 10 →
// 0.5 → 1 → 20.
int round20(double kg) {
    return static_cast<int>(std::lround(kg / 20.0)) * 20;
}

// Every insert shares one transaction and the statement st, and summary counts each row added.
// FillDemoData calls this only while TPARTNER is empty.
void addMasterData(fb::Connection& c, Rng& rng, DemoSummary& summary) {
    fb::Transaction tr(c);
    fb::Statement st(c, &tr);
    // The country lists are filled only when their table is empty, so rows already in the database
    // are kept.
    if (scalar(c, QStringLiteral("SELECT COUNT(*) FROM TORSZAG")) == 0) {
        for (const auto& [kod, nev] : std::initializer_list<std::pair<const char*, const char*>>{{"HU", "Magyarország"},
                                                                                                 {"RO", "Románia"},
                                                                                                 {"SK", "Szlovákia"},
                                                                                                 {"AT", "Ausztria"},
                                                                                                 {"RS", "Szerbia"},
                                                                                                 {"UA", "Ukrajna"},
                                                                                                 {"HR", "Horvátország"},
                                                                                                 {"SI", "Szlovénia"}}) {
            st.prepare(QStringLiteral("INSERT INTO TORSZAG (KOD, NEV, AKTIV) VALUES (:kod, :nev, 1)"));
            st.bind(QStringLiteral("kod"), QString::fromUtf8(kod));
            st.bind(QStringLiteral("nev"), QString::fromUtf8(nev));
            st.execute();
        }
    }
    // The vehicle inserts below use only the H and RO codes from this list.
    if (scalar(c, QStringLiteral("SELECT COUNT(*) FROM TGKORSZAG")) == 0) {
        for (const auto& [kod, nev] : std::initializer_list<std::pair<const char*, const char*>>{{"H", "Magyarország"},
                                                                                                 {"RO", "Románia"},
                                                                                                 {"SK", "Szlovákia"},
                                                                                                 {"A", "Ausztria"},
                                                                                                 {"SRB", "Szerbia"},
                                                                                                 {"UA", "Ukrajna"}}) {
            st.prepare(QStringLiteral("INSERT INTO TGKORSZAG (KOD, NEV, AKTIV) VALUES (:kod, :nev, 1)"));
            st.bind(QStringLiteral("kod"), QString::fromUtf8(kod));
            st.bind(QStringLiteral("nev"), QString::fromUtf8(nev));
            st.execute();
        }
    }

    std::vector<int> customers;
    std::vector<int> carriers;
    const QString partnerSql = QStringLiteral(
        "INSERT INTO TPARTNER (PARTNERNEV, ADOSZAM, CIM_ORSZAG, CIM_IRSZAM, CIM_VAROS, CIM_UTCA, TEL, EMAIL, AKTIV) "
        "VALUES (:nev, :adoszam, 'HU', :irsz, :varos, :utca, :tel, :email, :aktiv) RETURNING PARTNERID");
    for (const DemoPartner& p : Partners()) {
        const QString name = QString::fromUtf8(p.name);
        // Partners whose name contains "e.v." or "őstermelő" count as persons. They get 1 instead
        // of 2 in the middle of the tax number and no e-mail address.
        const bool person = name.contains(QStringLiteral("e.v.")) || name.contains(QStringLiteral("őstermelő"));
        // The format is eight digits, then 1 or 2, then a two-digit zero-padded number from 02 to
        // 20, for example 12345678-2-07.
        const QString tax = QStringLiteral("%1-%2-%3")
                                .arg(rng.between(10000000, 29999999))
                                .arg(person ? 1 : 2)
                                .arg(rng.between(2, 20), 2, 10, QLatin1Char('0'));
        const QString street =
            QStringLiteral("%1 %2.").arg(QString::fromUtf8(rng.pick(Streets()))).arg(rng.between(1, 120));
        const QString phone = QStringLiteral("+36 %1 %2 %3")
                                  .arg(rng.between(20, 70))
                                  .arg(rng.between(100, 999))
                                  .arg(rng.between(1000, 9999));
        const QString email = person ? QString() : QStringLiteral("iroda@%1.hu").arg(rng.between(100, 999));
        // The list follows the placeholders :nev, :adoszam, :irsz, :varos, :utca, :tel, :email,
        // :aktiv in that order. About 5% of partners are inserted inactive.
        const int id = insertReturning(st, partnerSql,
                                       {name, tax, QString::fromUtf8(p.postcode), QString::fromUtf8(p.town), street,
                                        phone, email, rng.chance(0.95) ? 1 : 0});
        (p.carrier ? carriers : customers).push_back(id);
        ++summary.partners;
    }

    for (const DemoArticle& a : Articles()) {
        insertReturning(st,
                        QStringLiteral("INSERT INTO TCIKK (CIKKNEV, VIZ, VIZFAKTOR, TARVESZT, VTSZ, MEGYS, AKTIV) "
                                       "VALUES (:nev, :viz, :faktor, :tarveszt, :vtsz, :megys, 1) RETURNING CIKKID"),
                        {QString::fromUtf8(a.name), a.baseMoisture, a.factor, a.storageLoss, QString::fromUtf8(a.code),
                         QString::fromUtf8(a.unit)});
        ++summary.articles;
    }
    for (const DemoMoveType& m : MoveTypes()) {
        insertReturning(
            st,
            QStringLiteral("INSERT INTO TMNEM (ROVIDNEV, HOSSZUNEV, TIPUS, SZARIT, DB, KONTENER, KALO, AKTIV, DEF, "
                           "SZALLMINTA) VALUES (:r, :h, :t, :sz, :db, :k, :kalo, 1, :def, :minta) RETURNING MNEMID"),
            {QString::fromUtf8(m.shortName), QString::fromUtf8(m.longName), QString::fromUtf8(m.kind), m.drying ? 1 : 0,
             m.pieces ? 1 : 0, m.container ? 1 : 0, m.perPiece ? 1 : 0, QString::fromUtf8(m.def),
             QString::fromUtf8(m.deliveryPattern)});
        ++summary.movementTypes;
    }
    // cls 0–4 (50%) gives a tare of 13500–16500 kg, 5–7 (30%) 9000–12000 kg, 8 (10%) 6000–9000 kg
    // and 9 (10%) 2500–3500 kg, each rounded to 20 kg.
    for (int i = 0; i < 140; ++i) {
        // Tractor-trailers, rigid trucks, tractors with trailers and vans, in that order of frequency.
        const int cls = rng.between(0, 9);
        const int tare = cls < 5   ? round20(rng.real(13500, 16500))
                         : cls < 8 ? round20(rng.real(9000, 12000))
                         : cls < 9 ? round20(rng.real(6000, 9000))
                                   : round20(rng.real(2500, 3500));
        // Own vehicles (10%) are stored with JELLEG S, all others with I.
        const bool own = rng.chance(0.1);
        // Elements of a braced list are evaluated left to right, so the random draws keep a fixed
        // order. pick needs Partners() to yield at least one carrier and one customer. DTARAIDO
        // falls 0–3000 days after the start of 2015, at 7:30.
        insertReturning(
            st,
            QStringLiteral("INSERT INTO TGK (FRSZ, ORSZAG, FUVAR, PARTNER, DTARA, DTARAIDO, JELLEG, AKTIV) "
                           "VALUES (:frsz, :orszag, :fuvar, :partner, :dtara, :ido, :jelleg, 1) RETURNING GKID"),
            {plate(rng), rng.chance(0.93) ? QStringLiteral("H") : QStringLiteral("RO"), rng.pick(carriers),
             rng.pick(customers), tare, QDateTime(QDate(2015, 1, 1).addDays(rng.between(0, 3000)), QTime(7, 30)),
             own ? QStringLiteral("S") : QStringLiteral("I")});
        ++summary.vehicles;
    }
    // Adds one TKOD row per field name under table 'tabla', with an area of 12–140 ha as its note.
    // Tickets later draw the "tabla=" values from the same Fields() list.
    for (const char* field : Fields())
        insertReturning(
            st,
            QStringLiteral(
                "INSERT INTO TKOD (TABLA, NEV, MEGJ, AKTIV) VALUES ('tabla', :nev, :megj, 1) RETURNING KODID"),
            {QString::fromUtf8(field), QStringLiteral("%1 ha").arg(rng.between(12, 140))});
    // The master data is committed before the extra-field definitions are written through a
    // separate statement.
    st.close();
    tr.commit();
    // The definitions are written only when TS has no defcount key. The names tabla and minoseg
    // are the ones TicketMaker::make looks for, and the minoseg choices match its qualities_ list.
    if (scalar(c, QStringLiteral("SELECT COUNT(*) FROM TS WHERE KOD='defcount'")) == 0) {
        fb::Statement ts(c);
        WriteSystemValue(ts, ExtraFieldKey(0), QStringLiteral("tabla|Tábla|L|30||K"));
        WriteSystemValue(ts, ExtraFieldKey(1), QStringLiteral("minoseg|Minőség|V|10|I.,II.,III.,Takarmány|"));
        WriteSystemValue(ts, QStringLiteral("defcount"), QStringLiteral("2"));
    }
}

// Each list is read in id order. pickType's weights depend on the order of the movement types.
MasterData loadMasterData(fb::Connection& c) {
    MasterData m;
    fb::Transaction tr(c);
    fb::Statement st(c, &tr);
    QHash<QString, const DemoArticle*> known;
    for (const DemoArticle& a : Articles())
        known.insert(QString::fromUtf8(a.name), &a);
    st.execute(QStringLiteral("SELECT CIKKID, CIKKNEV, MEGYS, VIZ, VIZFAKTOR, TARVESZT FROM TCIKK ORDER BY CIKKID"));
    while (st.next()) {
        Article a;
        a.id = static_cast<int>(st.integer(0));
        a.name = st.text(1);
        a.unit = st.text(2);
        // The three drying columns, in the order they are selected, become the article's drying
        // parameters.
        a.drying = {st.value(3).toDouble(), st.value(4).toDouble(), st.value(5).toDouble()};
        if (const DemoArticle* d = known.value(a.name)) {
            a.grain = d->grain;
            a.moistureLow = d->moistureLow;
            a.moistureHigh = d->moistureHigh;
        }
        m.articles.push_back(a);
    }
    st.execute(QStringLiteral(
        "SELECT MNEMID, ROVIDNEV, TIPUS, SZARIT, DB, KONTENER, KALO, DEF, SZALLMINTA FROM TMNEM ORDER BY MNEMID"));
    while (st.next()) {
        MoveType t;
        t.id = static_cast<int>(st.integer(0));
        t.shortName = st.text(1);
        t.kind = st.text(2);
        t.drying = st.integer(3) != 0;
        t.pieces = st.integer(4) != 0;
        t.container = st.integer(5) != 0;
        t.perPiece = st.integer(6) != 0;
        t.def = st.text(7);
        t.pattern = st.text(8);
        m.moveTypes.push_back(t);
    }
    // The aggregate order id, plate, tare, partner, carrier matches the selected columns GKID,
    // FRSZ, DTARA, PARTNER, FUVAR.
    st.execute(QStringLiteral("SELECT GKID, FRSZ, DTARA, PARTNER, FUVAR FROM TGK ORDER BY GKID"));
    while (st.next())
        m.vehicles.push_back({static_cast<int>(st.integer(0)), st.text(1), static_cast<int>(st.integer(2)),
                              static_cast<int>(st.integer(3)), static_cast<int>(st.integer(4))});
    // A partner counts as a carrier if any vehicle names it in FUVAR. Every other partner,
    // including one that no vehicle names, counts as a customer.
    QSet<int> carrierIds;
    for (const Vehicle& v : m.vehicles)
        carrierIds.insert(v.carrier);
    st.execute(QStringLiteral("SELECT PARTNERID FROM TPARTNER ORDER BY PARTNERID"));
    while (st.next()) {
        const int id = static_cast<int>(st.integer(0));
        (carrierIds.contains(id) ? m.carriers : m.customers).push_back(id);
    }
    st.close();
    tr.commit();
    // If every partner is a carrier, customers fall back to the carriers, so make() still has
    // partners to pick. Both lists stay empty when TPARTNER is empty.
    if (m.customers.empty())
        m.customers = m.carriers;
    return m;
}

// How busy a day is: weekends are quiet, the harvest months busy (the year averages to about 1).
double dayWeight(const QDate& d) {
    // Indexed by month - 1. A Saturday in July weighs 1.45 × 0.5 = 0.725, and a Sunday in January
    // 0.65 × 0.1 = 0.065.
    static const double month[12] = {0.65, 0.65, 0.75, 0.8, 0.85, 1.0, 1.45, 1.4, 1.35, 1.4, 1.0, 0.7};
    const int dow = d.dayOfWeek();
    const double week = dow == 7 ? 0.1 : dow == 6 ? 0.5 : 1.0;
    return month[d.month() - 1] * week;
}

// One TMERLEG row, with its fields named after the bound columns. An empty flag means open, "C"
// closed and "D" voided, and that is how FillDemoData counts them.
struct Ticket {
    QString pre;
    int mev = 0, msrsz = 0;
    QString flag;
    QString frsz;
    int cikk = 0, mnem = 0;
    QString mnemtipus;
    int partner = 0, fuvar = 0;
    int db = 0, btto = 0, tara = 0, levonas = 0, levok = 0, netto = 0, szaritalg = 0;
    double viz = 0, szemet = 0;
    DryingResult drying;
    QDateTime bttoido, taraido, crido, printido, szallido;
    bool kezibtto = false, kezitara = false;
    QString megj, def, szallidc;
};

// Holds references to the master data, the options and the generator, and pointers into
// m_.articles. All of these must outlive the maker and stay unchanged while it exists.
class TicketMaker {
public:
    TicketMaker(const MasterData& m, const DemoOptions& o, Rng& rng) : m_(m), o_(o), rng_(rng) {
        for (const MoveType& t : m_.moveTypes)
            if (t.drying)
                dryingTypes_.push_back(&t);
        for (const Article& a : m_.articles)
            (a.grain ? grains_ : others_).push_back(&a);
    }

    // A ticket with open set gets only its first weighing, no flag, no print time and no delivery
    // number.
    Ticket make(const QDateTime& created, bool open) {
        Ticket t;
        // About 15% of tickets get the K2 prefix; the rest have an empty one.
        t.pre = rng_.chance(0.15) ? QStringLiteral("K2") : QString();
        const MoveType& type = pickType();
        const Vehicle& v = rng_.pick(m_.vehicles);
        const Article& a = pickArticle(type, created.date());
        t.mnem = type.id;
        t.mnemtipus = type.kind;
        t.cikk = a.id;
        t.frsz = v.plate;
        // In 60% of tickets the partner is the vehicle's own; otherwise it is any customer.
        t.partner = rng_.chance(0.6) ? v.partner : rng_.pick(m_.customers);
        t.fuvar = v.carrier;
        // levok is 1 for container types and 2 for per-piece types; container wins when a type is
        // both.
        t.levok = type.container ? 1 : type.perPiece ? 2 : 0;
        // A piece count of 10–40 is given when the type counts pieces or the article has a unit.
        if (type.pieces || !a.unit.isEmpty())
            t.db = rng_.between(10, 40);
        // A container deduction is 2200–2400 kg rounded to 20 kg; a per-piece deduction comes from
        // PieceDeduction with the piece count and 1.5.
        if (t.levok == 1)
            t.levonas = round20(rng_.real(2200, 2400));
        else if (t.levok == 2)
            t.levonas = PieceDeduction(t.db, 1.5);

        // The payload range follows the vehicle class by stored tare, for example a 14000 kg tare
        // carries 20000–26000 kg.
        const double capacity = v.tare >= 13000  ? rng_.real(20000, 26000)
                                : v.tare >= 9000 ? rng_.real(10000, 16000)
                                : v.tare >= 6000 ? rng_.real(8000, 14000)
                                                 : rng_.real(1000, 2500);
        // Worked example: a stored tare of 14000 with +140 jitter gives a tare of 14140, and a
        // payload of 23456.7 rounds to 23460, so the gross is 37600.
        const int tare = v.tare + round20(rng_.real(-300, 300));
        const int gross = tare + round20(capacity);
        // Kind K weighs empty first and loaded second; every other kind weighs loaded first. The
        // first weighing comes 5–40 s after creation and the second 20–180 min after the first.
        const bool inbound = type.kind != QLatin1String("K");
        const QDateTime first = created.addSecs(rng_.between(5, 40));
        const QDateTime second = first.addSecs(rng_.between(20 * 60, 180 * 60));
        if (inbound) {
            t.btto = gross;
            t.bttoido = first;
            if (!open) {
                t.tara = tare;
                t.taraido = second;
            }
        } else {
            t.tara = tare;
            t.taraido = first;
            if (!open) {
                t.btto = gross;
                t.bttoido = second;
            }
        }
        // About 1.5% of closed tickets have their second weight marked as entered by hand, and
        // that weighing's time is cleared so it is stored as NULL.
        if (!open && rng_.chance(0.015)) {
            (inbound ? t.kezitara : t.kezibtto) = true;
            (inbound ? t.taraido : t.bttoido) = QDateTime();
        }
        t.crido = created;
        // The weight missing from an open ticket is 0, so an open inbound ticket's net is its
        // gross minus the deduction. tiszta equals the net unless ComputeDrying overwrites it.
        t.netto = t.btto - t.tara - t.levonas;
        t.drying.tiszta = t.netto;
        if (type.drying && a.grain) {
            t.szaritalg = o_.algorithm;
            // Rounded to one decimal, so 17.36 becomes 17.4. The dirt percentage is drawn from
            // 0.5–4.0.
            t.viz = std::round(rng_.real(a.moistureLow, a.moistureHigh) * 10.0) / 10.0;
            t.szemet = std::round(rng_.real(0.5, 4.0) * 10.0) / 10.0;
            if (t.netto > 0)
                ComputeDrying(t.netto, t.szaritalg, t.szemet, t.viz, a.drying, o_.algorithm == 3 ? 1.0 : 0.0, t.drying);
        }
        // Gives values to 60% of tickets whose type defines extra fields, joined as
        // "tabla=…|minoseg=…". A type defining neither flag yields an empty def.
        if (!type.def.isEmpty() && rng_.chance(0.6)) {
            QStringList items;
            if (ExtraFieldFlag(type.def, QStringLiteral("tabla")))
                items << QStringLiteral("tabla=") + QString::fromUtf8(rng_.pick(Fields()));
            if (ExtraFieldFlag(type.def, QStringLiteral("minoseg")))
                items << QStringLiteral("minoseg=") + rng_.pick(qualities_);
            t.def = items.join(QLatin1Char('|'));
        }
        if (rng_.chance(0.04))
            t.megj = QString::fromUtf8(rng_.pick(Remarks()));
        // Closed tickets are printed 10–120 s after the second weighing. 80% of the types with a
        // pattern get a delivery number stamped a minute after printing.
        if (!open) {
            t.flag = QStringLiteral("C");
            t.printido = second.addSecs(rng_.between(10, 120));
            if (!type.pattern.isEmpty() && rng_.chance(0.8)) {
                t.szallidc = deliveryNumber(type.pattern);
                t.szallido = t.printido.addSecs(60);
            }
        }
        return t;
    }

private:
    // Weighted pick: the first eight types weigh 30, 15, 8, 20, 10, 4, 5, 8, and any further type
    // weighs 5. With eight types the total is 100, so r = 40 leaves 10 after the first type and -5
    // after the second, which picks the second. FillDemoData ensures the list is not empty.
    const MoveType& pickType() {
        static const int weights[] = {30, 15, 8, 20, 10, 4, 5, 8};
        int total = 0;
        const int n = static_cast<int>(m_.moveTypes.size());
        for (int i = 0; i < n; ++i)
            total += i < 8 ? weights[i] : 5;
        int r = rng_.between(0, total - 1);
        for (int i = 0; i < n; ++i) {
            r -= i < 8 ? weights[i] : 5;
            if (r < 0)
                return m_.moveTypes[static_cast<size_t>(i)];
        }
        return m_.moveTypes.back();
    }

    // Piece and container types, or a database without grains, take a non-grain article when one
    // exists. With no grains at all, the first article is used.
    const Article& pickArticle(const MoveType& type, const QDate& day) {
        if (type.pieces || type.container || grains_.empty()) {
            if (!others_.empty())
                return *rng_.pick(others_);
        }
        if (grains_.empty())
            return m_.articles.front();
        // At harvest the intake follows the crops of the month.
        static const QHash<int, QStringList> season = {
            {7,
             {QStringLiteral("Búza (étkezési)"), QStringLiteral("Takarmánybúza"), QStringLiteral("Őszi árpa"),
              QStringLiteral("Repce")}},
            {8, {QStringLiteral("Búza (étkezési)"), QStringLiteral("Napraforgó"), QStringLiteral("Tavaszi árpa")}},
            {9, {QStringLiteral("Napraforgó"), QStringLiteral("Kukorica"), QStringLiteral("Szója")}},
            {10, {QStringLiteral("Kukorica"), QStringLiteral("Szója"), QStringLiteral("Cirok")}},
            {11, {QStringLiteral("Kukorica")}},
        };
        // For drying types in July to November, 85% follow the month's crops. A crop name not
        // found among the grains falls back to a random grain.
        if (type.drying && season.contains(day.month()) && rng_.chance(0.85)) {
            const QStringList& names = season.value(day.month());
            const QString wanted = names.at(rng_.between(0, static_cast<int>(names.size()) - 1));
            for (const Article* a : grains_)
                if (a->name == wanted)
                    return *a;
        }
        return *rng_.pick(grains_);
    }

    // Counters are per pattern, start at 1 in each run and live only in memory. For "SZ-####/A"
    // and counter 7, the hashes are removed and "0007" is inserted where the first '#' stood,
    // giving "SZ-0007/A". The result is cut to 20 characters.
    QString deliveryNumber(const QString& pattern) {
        const int n = ++deliveryCounters_[pattern];
        const int hashes = static_cast<int>(pattern.count(QLatin1Char('#')));
        const int first = static_cast<int>(pattern.indexOf(QLatin1Char('#')));
        QString digits = QString::number(n).rightJustified(hashes, QLatin1Char('0'));
        QString out = pattern;
        out.remove(QLatin1Char('#'));
        out.insert(first, digits);
        return out.left(20);
    }

    const MasterData& m_;
    const DemoOptions& o_;
    Rng& rng_;
    std::vector<const MoveType*> dryingTypes_;
    std::vector<const Article*> grains_;
    std::vector<const Article*> others_;
    QHash<QString, int> deliveryCounters_;
    const std::vector<QString> qualities_ = {QStringLiteral("I."), QStringLiteral("II."), QStringLiteral("III."),
                                             QStringLiteral("Takarmány")};
};

const QString kInsertTicket = QStringLiteral(
    "INSERT INTO TMERLEG (PRE, MEV, MSRSZ, FLAG, FRSZ, CIKK, MNEM, MNEMTIPUS, PARTNER, FUVAR, DB, BTTO, TARA, LEVONAS, "
    "LEVOK, NETTO, SZARITALG, VIZ, SZEMET, ELOROSTA, ROSTA, VIZELVONAS, TISZTA, BTTOIDO, TARAIDO, KEZIBTTO, KEZITARA, "
    "MEGJ, DEF, CRIDO, PRINTIDO, SZALLIDC, SZALLIDO) VALUES (:pre, :mev, :msrsz, :flag, :frsz, :cikk, :mnem, "
    ":mnemtipus, :partner, :fuvar, :db, :btto, :tara, :levonas, :levok, :netto, :szaritalg, :viz, :szemet, :elorosta, "
    ":rosta, :vizelvonas, :tiszta, :bttoido, :taraido, :kezibtto, :kezitara, :megj, :def, :crido, :printido, "
    ":szallidc, :szallido)");

// The statement must already be prepared with kInsertTicket. Empty texts and invalid times are
// bound as NULL, while pre and flag are bound as they are, even when empty.
void insertTicket(fb::Statement& st, const Ticket& t) {
    auto text = [](const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); };
    auto time = [](const QDateTime& d) { return d.isValid() ? QVariant(d) : QVariant(); };
    st.bind(QStringLiteral("pre"), t.pre);
    st.bind(QStringLiteral("mev"), t.mev);
    st.bind(QStringLiteral("msrsz"), t.msrsz);
    st.bind(QStringLiteral("flag"), t.flag);
    st.bind(QStringLiteral("frsz"), t.frsz);
    st.bind(QStringLiteral("cikk"), t.cikk);
    st.bind(QStringLiteral("mnem"), t.mnem);
    st.bind(QStringLiteral("mnemtipus"), t.mnemtipus);
    st.bind(QStringLiteral("partner"), t.partner);
    st.bind(QStringLiteral("fuvar"), t.fuvar);
    st.bind(QStringLiteral("db"), t.db);
    st.bind(QStringLiteral("btto"), t.btto);
    st.bind(QStringLiteral("tara"), t.tara);
    st.bind(QStringLiteral("levonas"), t.levonas);
    st.bind(QStringLiteral("levok"), t.levok);
    st.bind(QStringLiteral("netto"), t.netto);
    st.bind(QStringLiteral("szaritalg"), t.szaritalg);
    st.bind(QStringLiteral("viz"), t.viz);
    st.bind(QStringLiteral("szemet"), t.szemet);
    st.bind(QStringLiteral("elorosta"), t.drying.elorosta);
    st.bind(QStringLiteral("rosta"), t.drying.rosta);
    st.bind(QStringLiteral("vizelvonas"), t.drying.vizelvonas);
    st.bind(QStringLiteral("tiszta"), t.drying.tiszta);
    st.bind(QStringLiteral("bttoido"), time(t.bttoido));
    st.bind(QStringLiteral("taraido"), time(t.taraido));
    st.bind(QStringLiteral("kezibtto"), t.kezibtto ? 1 : 0);
    st.bind(QStringLiteral("kezitara"), t.kezitara ? 1 : 0);
    st.bind(QStringLiteral("megj"), text(t.megj));
    st.bind(QStringLiteral("def"), text(t.def));
    st.bind(QStringLiteral("crido"), t.crido);
    st.bind(QStringLiteral("printido"), time(t.printido));
    st.bind(QStringLiteral("szallidc"), text(t.szallidc));
    st.bind(QStringLiteral("szallido"), time(t.szallido));
    st.execute();
}

} // namespace

// Master data is inserted only when TPARTNER is empty and is then read back. The tickets are
// spread over the days up to the end date in proportion to dayWeight.
DemoSummary FillDemoData(fb::Connection& weighing, const DemoOptions& options) {
    DemoSummary summary;
    Rng rng(options.seed);
    auto say = [&](const QString& text) {
        if (options.progress)
            options.progress(text);
    };
    if (scalar(weighing, QStringLiteral("SELECT COUNT(*) FROM TPARTNER")) == 0) {
        addMasterData(weighing, rng, summary);
        say(QStringLiteral("master data: %1 partners, %2 articles, %3 movement types, %4 vehicles")
                .arg(summary.partners)
                .arg(summary.articles)
                .arg(summary.movementTypes)
                .arg(summary.vehicles));
    }
    const MasterData master = loadMasterData(weighing);
    // The check covers what make() and pickType() must pick from; with any list empty no tickets
    // can be made.
    if (master.vehicles.empty() || master.articles.empty() || master.moveTypes.empty())
        throw fb::Error(
            QStringLiteral("The database has partners but no vehicles, articles or movement types to use."));
    // A ticket count of 0 or less stops after the master data.
    if (options.tickets <= 0)
        return summary;

    // Serials continue from what the database already holds, per year.
    QHash<int, int> serials;
    {
        fb::Statement st(weighing);
        // New closed tickets continue each year's highest MSRSZ, so a year that holds up to 500
        // continues at 501.
        st.execute(QStringLiteral("SELECT MEV, MAX(MSRSZ) FROM TMERLEG WHERE MEV>0 GROUP BY MEV"));
        while (st.next())
            serials.insert(static_cast<int>(st.integer(0)), static_cast<int>(st.integer(1)));
        st.close();
        // Commits the connection's default transaction used by the read before the ticket
        // transaction starts.
        weighing.defaultTransaction().commit();
    }

    const QDate end = options.endDate.isValid() ? options.endDate : QDate::currentDate();
    // years is at least 1. The range runs from one day after end minus the years up to end, both
    // ends included.
    const QDate start = end.addYears(-std::max(1, options.years)).addDays(1);
    double total = 0;
    for (QDate d = start; d <= end; d = d.addDays(1))
        total += dayWeight(d);

    TicketMaker maker(master, options, rng);
    fb::Transaction tr(weighing);
    fb::Statement st(weighing, &tr);
    st.prepare(kInsertTicket);
    double cumulative = 0;
    qint64 made = 0;
    qint64 sinceCommit = 0;
    qint64 nextReport = 100000;
    for (QDate d = start; d <= end; d = d.addDays(1)) {
        // Each day gets the difference of the floored running shares. With 1000 tickets, a total
        // of 300 and a day of weight 1.45 starting at cumulative 10, that is floor(38.17) -
        // floor(33.33) = 5. The last day takes the rest, so the counts add up to exactly
        // options.tickets.
        const qint64 before = static_cast<qint64>(std::floor(options.tickets * cumulative / total));
        cumulative += dayWeight(d);
        const qint64 after =
            d == end ? options.tickets : static_cast<qint64>(std::floor(options.tickets * cumulative / total));
        const int count = static_cast<int>(after - before);
        if (count <= 0)
            continue;
        std::vector<int> seconds;
        // Creation times fall between 5:30 and 20:30 and are sorted, so each day's tickets are
        // made in time order.
        for (int i = 0; i < count; ++i)
            seconds.push_back(rng.between(5 * 3600 + 1800, 20 * 3600 + 1800));
        std::sort(seconds.begin(), seconds.end());
        const int age = static_cast<int>(d.daysTo(end));
        std::vector<Ticket> day;
        day.reserve(static_cast<size_t>(count));
        // The newest tickets are still waiting for their second weighing, and a few old ones were forgotten.
        const qint64 tailOpen = std::clamp<qint64>(options.tickets / 200, 3, 40);
        qint64 index = made;
        for (int s : seconds) {
            const bool open =
                index++ >= options.tickets - tailOpen || (age <= 1 ? rng.chance(0.5) : rng.chance(0.0025));
            day.push_back(maker.make(QDateTime(d, QTime(0, 0).addSecs(s)), open));
        }
        // Serials follow the order of closing; a few closed tickets were voided later.
        std::vector<Ticket*> closed;
        for (Ticket& t : day)
            if (t.flag == QLatin1String("C"))
                closed.push_back(&t);
        // Serials rise with print time. The stable sort keeps creation order when two print times
        // tie.
        std::stable_sort(closed.begin(), closed.end(),
                         [](const Ticket* a, const Ticket* b) { return a->printido < b->printido; });
        for (Ticket* t : closed) {
            t->mev = t->printido.date().year();
            t->msrsz = ++serials[t->mev];
            // A voided ticket keeps its serial, so the year's numbering has no gaps.
            if (rng.chance(0.015))
                t->flag = QStringLiteral("D");
        }
        // Rows are inserted in creation order, and each is counted once by its final flag.
        for (const Ticket& t : day) {
            insertTicket(st, t);
            if (t.flag.isEmpty())
                ++summary.open;
            else if (t.flag == QLatin1String("C"))
                ++summary.closed;
            else
                ++summary.voided;
        }
        made += count;
        sinceCommit += count;
        // The count is checked after each day, so a commit can come up to one day's tickets past
        // 20000.
        if (sinceCommit >= 20000) {
            tr.commit();
            sinceCommit = 0;
        }
        // At most one report per day. nextReport moves by 100000 each time, so a day crossing two
        // thresholds is reported once.
        if (made >= nextReport) {
            say(QStringLiteral("%1 tickets").arg(made));
            nextReport += 100000;
        }
    }
    st.close();
    tr.commit();
    say(QStringLiteral("tickets: %1 open, %2 closed, %3 voided")
            .arg(summary.open)
            .arg(summary.closed)
            .arg(summary.voided));
    return summary;
}

QString WeighingDatabaseOf(const QString& target) {
    const QFileInfo info(target);
    if (!info.isDir())
        return target;
    const QDir site(info.absoluteFilePath());
    const QString ini = site.filePath(QStringLiteral("vkp.ini"));
    if (!QFileInfo::exists(ini))
        return site.filePath(QStringLiteral("merleg.fdb"));
    const IniFile settings = IniFile::load(ini);
    const QString dataFolder =
        WithoutTrailingSeparator(settings.value(QStringLiteral("prg"), QStringLiteral("datdir"), site.absolutePath()));
    return settings.value(QStringLiteral("prg"), QStringLiteral("merlegalias"),
                          QDir(dataFolder).filePath(QStringLiteral("merleg.fdb")));
}

} // namespace merleg::demo
