// The master tables of a large site for the benchmarks: partners and vehicles topped up to a given count
// with realistic Hungarian names, towns and plates, each vehicle belonging to a partner and a carrier.
// The tickets already in the database are left as they are.
#pragma once

#include "data/firebird.h"
#include "demo_names.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>
#include <random>
#include <stdexcept>
#include <vector>

namespace merleg::bench {

namespace detail {

// Wraps one seeded mt19937, so every draw of the top-up comes from a single sequence. The rows
// made depend on the order of the draws as well as the seed: adding, removing or reordering a call
// changes every row after it. between is inclusive at both ends. Lists given to pick must not be
// empty.
class MasterRng {
public:
    explicit MasterRng(quint32 seed) : engine_(seed) {}
    int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(engine_); }
    // The draw lies in [0, 1), so chance(0.25) is true about a quarter of the time, chance(0.0)
    // never and chance(1.0) always.
    bool chance(double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(engine_) < p; }
    QString pick(const QStringList& list) { return list.at(between(0, static_cast<int>(list.size()) - 1)); }
    int pick(const std::vector<int>& list) {
        return list.at(static_cast<size_t>(between(0, static_cast<int>(list.size()) - 1)));
    }

private:
    std::mt19937 engine_;
};

// Built once, on the first call, by splitting the literal on spaces; later calls return the same
// list.
inline const QStringList& surnames() {
    static const QStringList list =
        QStringLiteral(
            "Nagy Kovács Tóth Szabó Horváth Varga Kiss Molnár Németh Farkas Balogh Papp Takács Juhász Lakatos Mészáros "
            "Oláh Simon Rácz Fekete Szilágyi Török Fehér Balázs Gál Kis Szűcs Kocsis Orsós Pintér Fodor Szalai Sipos "
            "Magyar Lukács Gulyás Biró Király Katona László Jakab Bogdán Balog Sándor Boros Fazekas Kelemen Antal "
            "Somogyi Orosz Fülöp Veres Budai Vincze Hegedűs Deák Pap Bálint Illés Pál Vass Szőke Fábián Vörös Lengyel")
            .split(QLatin1Char(' '));
    return list;
}

inline const QStringList& givenNames() {
    static const QStringList list =
        QStringLiteral(
            "László István József János Zoltán Sándor Ferenc Gábor Attila Péter Tamás Zsolt Tibor András Csaba Imre "
            "Lajos György Balázs Róbert Mihály Károly Béla Gyula Dezső Árpád Ernő Ödön Miklós Antal Pál Géza Lőrinc "
            "Mária Erzsébet Katalin Éva Ilona Anna Zsuzsanna Margit Judit Ágnes Erika Krisztina Ildikó Edit Andrea")
            .split(QLatin1Char(' '));
    return list;
}

inline const QStringList& companyPrefixes() {
    static const QStringList list =
        QStringLiteral(
            "Alföldi Hajdú Bihari Tiszamenti Körös Nyírségi Kiskunsági Jászsági Sárréti Bácskai Tolnai Dunamenti "
            "Mátrai Zalai Somogyi Baranyai Hevesi Csanádi Berettyó Pannon Agro Mező Zöldmező Aranykalász Kalász "
            "Búzavirág Napfény Termőföld Rónaság Pusztai Hortobágyi Nagykunsági Békési Szatmári Beregi Sárközi "
            "Rábaközi Kisalföldi Mezőföldi Sióvölgyi Zagyvamenti Hármashatár Délibáb Tavasz Barázda Kévés Magtár")
            .split(QLatin1Char(' '));
    return list;
}

// Split on '|' rather than spaces because some entries, such as "Olajos Mag", are two words.
inline const QStringList& companyCores() {
    static const QStringList list =
        QStringLiteral(
            "Gabona|Termény|Agrár|Mezőgazdasági|Takarmány|Vetőmag|Mag|Növénytermesztő|Gazdaság|Malom|Terménykereskedő|"
            "Farm|Agrocentrum|Integrátor|Olajos Mag|Szárító|Terménytároló|Kereskedelmi")
            .split(QLatin1Char('|'));
    return list;
}

inline const QStringList& carrierCores() {
    static const QStringList list =
        QStringLiteral("Fuvar|Trans|Transz|Logisztika|Szállítmányozás|Fuvarozó|Kamion|Speed|Cargo")
            .split(QLatin1Char('|'));
    return list;
}

// Twenty equally likely values: 0–11 give Kft. (60%), 12–15 Bt. (20%), 16–18 Zrt. (15%) and 19
// Szövetkezet (5%).
inline QString companyForm(MasterRng& rng) {
    const int f = rng.between(0, 19);
    return f < 12   ? QStringLiteral("Kft.")
           : f < 16 ? QStringLiteral("Bt.")
           : f < 19 ? QStringLiteral("Zrt.")
                    : QStringLiteral("Szövetkezet");
}

// Each of the count letters is drawn uniformly from the letter string, with repeats allowed.
inline QString plateLetters(MasterRng& rng, int count) {
    static const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPRSTUVWXZ");
    QString s;
    for (int i = 0; i < count; ++i)
        s += letters.at(rng.between(0, static_cast<int>(letters.size()) - 1));
    return s;
}

// Hungarian plates in the older ABC-123 and the newer AA AB-123 form; Romanian ones as BH 12 ABC.
inline QString vehiclePlate(MasterRng& rng, const QString& country) {
    // Romanian plates combine a code from the list, a number from 1 to 99 padded to two digits (7
    // gives "07") and three letters, for example "BH 07 KLM".
    if (country == QLatin1String("RO")) {
        static const QStringList counties = QStringLiteral("BH SM SB CJ AR TM MM SV").split(QLatin1Char(' '));
        return QStringLiteral("%1 %2 %3")
            .arg(rng.pick(counties))
            .arg(rng.between(1, 99), 2, 10, QLatin1Char('0'))
            .arg(plateLetters(rng, 3));
    }
    // A quarter of Hungarian plates take the newer "AA XY-123" form; the rest are "XYZ-123".
    if (rng.chance(0.25))
        return QStringLiteral("AA %1-%2").arg(plateLetters(rng, 2)).arg(rng.between(100, 999));
    return QStringLiteral("%1-%2").arg(plateLetters(rng, 3)).arg(rng.between(100, 999));
}

// Rounds to the nearest multiple of 20, with halves going up. For example, 13509 becomes 13519 /
// 20 * 20 = 13500, and 13510 becomes 13520. This holds for non-negative weights only, because
// integer division truncates toward zero.
inline int round20(int kg) {
    return (kg + 10) / 20 * 20;
}

} // namespace detail

// The rows this call added, not the totals now in the tables.
struct SiteMasterCounts {
    int partners = 0;
    int vehicles = 0;
};

// Adds partners and vehicles until the tables hold the counts asked for, in one transaction with prepared
// statements. The same database and counts always give the same rows.
inline SiteMasterCounts TopUpSiteMasterData(fb::Connection& c, int partners, int vehicles) {
    using namespace detail;
    // The fixed seed makes the generated rows repeat exactly when the starting tables and counts
    // are the same.
    MasterRng rng(20241213);
    fb::Transaction tr(c);
    fb::Statement st(c, &tr);

    QSet<QString> names;
    std::vector<int> customers;
    std::vector<int> carriers;
    QSet<int> carrierIds;
    QSet<QString> plates;
    // A partner counts as a carrier when some vehicle names it in FUVAR. The existing partners are
    // sorted into carriers and customers by this set.
    st.execute(QStringLiteral("SELECT DISTINCT FUVAR FROM TGK WHERE FUVAR IS NOT NULL"));
    while (st.next())
        carrierIds.insert(static_cast<int>(st.integer(0)));
    // Existing plates are collected so that new plates never repeat one of them.
    st.execute(QStringLiteral("SELECT FRSZ FROM TGK"));
    while (st.next())
        plates.insert(st.text(0));
    st.execute(QStringLiteral("SELECT PARTNERID, PARTNERNEV FROM TPARTNER"));
    while (st.next()) {
        const int id = static_cast<int>(st.integer(0));
        (carrierIds.contains(id) ? carriers : customers).push_back(id);
        names.insert(st.text(1));
    }
    // Closes the last select before the statement is prepared again for the inserts.
    st.close();
    SiteMasterCounts added;
    // When the tables already hold at least the counts asked for, the loops below do not run and
    // nothing is added. haveVehicles counts distinct plates, so duplicate FRSZ values are counted
    // once.
    const int havePartners = static_cast<int>(customers.size() + carriers.size());
    const int haveVehicles = static_cast<int>(plates.size());

    std::vector<const demo::DemoPartner*> towns;
    for (const demo::DemoPartner& p : demo::Partners())
        towns.push_back(&p);
    const std::vector<const char*>& streets = demo::Streets();

    st.prepare(QStringLiteral(
        "INSERT INTO TPARTNER (PARTNERNEV, ADOSZAM, CIM_ORSZAG, CIM_IRSZAM, CIM_VAROS, CIM_UTCA, TEL, EMAIL, AKTIV) "
        "VALUES (:nev, :adoszam, 'HU', :irsz, :varos, :utca, :tel, :email, :aktiv) RETURNING PARTNERID"));
    // kind 0–49 gives a person (50%), 50–89 a company (40%) and 90–99 a carrier (10%).
    for (int i = havePartners; i < partners; ++i) {
        // About half are family farms (primary producers and sole traders), a tenth carriers.
        const int kind = rng.between(0, 99);
        const bool person = kind < 50;
        const bool carrier = kind >= 90;
        QString name;
        // Draws names until one is new to both the existing and the generated partners. From
        // attempt 21 on, a town is appended to tell namesakes apart.
        for (int attempt = 0; name.isEmpty() || names.contains(name); ++attempt) {
            if (person)
                name = QStringLiteral("%1 %2 %3")
                           .arg(rng.pick(surnames()), rng.pick(givenNames()),
                                rng.chance(0.6) ? QStringLiteral("őstermelő") : QStringLiteral("e.v."));
            else if (carrier)
                name = QStringLiteral("%1 %2 %3")
                           .arg(rng.pick(rng.chance(0.5) ? companyPrefixes() : surnames()), rng.pick(carrierCores()),
                                companyForm(rng));
            else
                name = QStringLiteral("%1 %2 %3")
                           .arg(rng.pick(companyPrefixes()), rng.pick(companyCores()), companyForm(rng));
            // Namesakes are told apart by their town, as a site's operators do.
            if (attempt > 20)
                name += QStringLiteral(" (%1)").arg(QString::fromUtf8(
                    towns.at(static_cast<size_t>(rng.between(0, static_cast<int>(towns.size()) - 1)))->town));
            // The name is cut to 50 characters inside the loop, so the uniqueness test sees the
            // cut name and draws again if cutting made a duplicate.
            name = name.left(50);
        }
        names.insert(name);
        const demo::DemoPartner* town =
            towns.at(static_cast<size_t>(rng.between(0, static_cast<int>(towns.size()) - 1)));
        st.bind(QStringLiteral("nev"), name);
        // The tax number has eight digits, then 1 for a person or 2 for a company, then a
        // two-digit padded number from 02 to 20, for example "12345678-2-07".
        st.bind(QStringLiteral("adoszam"), QStringLiteral("%1-%2-%3")
                                               .arg(rng.between(10000000, 29999999))
                                               .arg(person ? 1 : 2)
                                               .arg(rng.between(2, 20), 2, 10, QLatin1Char('0')));
        st.bind(QStringLiteral("irsz"), QString::fromUtf8(town->postcode));
        st.bind(QStringLiteral("varos"), QString::fromUtf8(town->town));
        st.bind(QStringLiteral("utca"), QStringLiteral("%1 %2.")
                                            .arg(QString::fromUtf8(streets.at(static_cast<size_t>(
                                                rng.between(0, static_cast<int>(streets.size()) - 1)))))
                                            .arg(rng.between(1, 180)));
        st.bind(QStringLiteral("tel"), QStringLiteral("+36 %1 %2 %3")
                                           .arg(rng.between(20, 70))
                                           .arg(rng.between(100, 999))
                                           .arg(rng.between(1000, 9999)));
        // Persons get a NULL email. Companies get one built from the loop index, so no two
        // addresses made in one call share a local part.
        st.bind(QStringLiteral("email"),
                person ? QVariant() : QVariant(QStringLiteral("iroda%1@%2.hu").arg(i).arg(rng.between(100, 999))));
        st.bind(QStringLiteral("aktiv"), rng.chance(0.95) ? 1 : 0);
        st.execute();
        // RETURNING yields one row with the new PARTNERID. It goes into the carrier or customer
        // list so that the vehicles below can refer to it.
        if (!st.next())
            throw std::runtime_error("a partner was not added");
        (carrier ? carriers : customers).push_back(static_cast<int>(st.integer(0)));
        st.close();
        ++added.partners;
    }
    // Each vehicle needs an owner among the customers and may need a carrier, so both lists must
    // hold at least one id before any vehicle is added.
    if (customers.empty() || carriers.empty())
        throw std::runtime_error("the benchmark master data needs customers and carriers");

    st.prepare(QStringLiteral("INSERT INTO TGK (FRSZ, ORSZAG, FUVAR, PARTNER, DTARA, DTARAIDO, JELLEG, AKTIV) "
                              "VALUES (:frsz, :orszag, :fuvar, :partner, :dtara, :ido, :jelleg, :aktiv)"));
    for (int i = haveVehicles; i < vehicles; ++i) {
        const int country = rng.between(0, 99);
        // 0–92 gives a Hungarian vehicle (93%) and 93–99 a Romanian one (7%).
        const QString orszag = country < 93 ? QStringLiteral("H") : QStringLiteral("RO");
        QString plate;
        // Draws again until the plate is in neither the existing nor the new plates.
        do
            plate = vehiclePlate(rng, orszag);
        while (plates.contains(plate));
        plates.insert(plate);
        // Tractor-trailers, rigid trucks, tractors with trailers and vans, in that order of frequency.
        const int cls = rng.between(0, 9);
        // cls 0–4 (50%) gives 13500–16500 kg, 5–7 (30%) 9000–12000 kg, 8 (10%) 6000–9000 kg and 9
        // (10%) 2500–3500 kg, before rounding to 20 kg.
        const int tare = cls < 5   ? rng.between(13500, 16500)
                         : cls < 8 ? rng.between(9000, 12000)
                         : cls < 9 ? rng.between(6000, 9000)
                                   : rng.between(2500, 3500);
        // Owners come only from the customers, never from the carriers.
        const int owner = rng.pick(customers);
        // In 30% of vehicles the owner carries its own goods; the rest get a carrier drawn from
        // the carriers.
        const int carrier = rng.chance(0.3) ? owner : rng.pick(carriers);
        st.bind(QStringLiteral("frsz"), plate);
        st.bind(QStringLiteral("orszag"), orszag);
        st.bind(QStringLiteral("fuvar"), carrier);
        st.bind(QStringLiteral("partner"), owner);
        st.bind(QStringLiteral("dtara"), round20(tare));
        // The tare time falls on a day from 0 to 3650 days after 2015-01-01, always at 07:30.
        st.bind(QStringLiteral("ido"), QDateTime(QDate(2015, 1, 1).addDays(rng.between(0, 3650)), QTime(7, 30)));
        st.bind(QStringLiteral("jelleg"), rng.chance(0.1) ? QStringLiteral("S") : QStringLiteral("I"));
        st.bind(QStringLiteral("aktiv"), rng.chance(0.97) ? 1 : 0);
        st.execute();
        ++added.vehicles;
    }
    st.close();
    // One commit covers every partner and vehicle added, so other transactions see none of them
    // before this point.
    tr.commit();
    return added;
}

} // namespace merleg::bench
