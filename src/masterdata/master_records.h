// The master-data rows that have windows of their own (partners, vehicles, codes, movement types): how each
// is read, checked and written, and the checks the generic record dialog applies to articles.
#pragma once

#include "data/extra_fields.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace merleg {

namespace fb {
class Connection;
}

struct RecordItem;

// A field's caption and the text typed into it, for the checks that name the field in their message.
using LabelledText = std::pair<QString, QString>;
// The message for the first text with a character Windows-1250 cannot hold (the databases' code page);
// empty when every text fits.
QString Win1250Problem(const std::vector<LabelledText>& texts);

// A plate as stored and compared: blanks trimmed, upper case.
QString NormalisePlate(const QString& typed);

// The name of the country code in TORSZAG or TGKORSZAG (upper-cased first); nothing when there is none.
std::optional<QString> CountryName(fb::Connection& weighing, const QString& table, const QString& code);

struct PartnerRecord {
    QString nev, adoszam, orszag, irszam, varos, utca, tel, email, megj;
    bool aktiv = true;
    QString orszagNev; // read only: the name of the country
};
std::optional<PartnerRecord> LoadPartner(fb::Connection& weighing, qint64 id);
// Empty when the partner may be saved, otherwise the message that says why not.
QString PartnerProblem(const PartnerRecord& p);
// An unknown country is stored empty. Returns the saved identifier (the new one for id 0). Database errors
// propagate as fb::Error, an update of a row deleted meanwhile as RecordGoneError; nothing is saved then.
qint64 SavePartner(fb::Connection& weighing, qint64 id, PartnerRecord p);

struct VehicleRecord {
    QString frsz, orszag, megj;
    QString jelleg; // "I" foreign, "S" own, empty = not set
    qint64 partner = 0, fuvar = 0;
    QString partnerNev, fuvarNev, orszagNev; // read only
    int dtara = 0;
    QDateTime dtaraido; // when the stored tare was taken
    bool aktiv = true;
};
std::optional<VehicleRecord> LoadVehicleRecord(fb::Connection& weighing, qint64 id);
// Empty plate, a plate another vehicle has (compared trimmed and in upper case), a text the database
// cannot hold: the message; empty when the vehicle may be saved.
QString VehicleProblem(fb::Connection& weighing, qint64 id, const VehicleRecord& v);
// The plate is stored normalised, an unknown plate country empty; a tare of 0 stores DTARA 0 for an existing
// vehicle and nothing for a new one, and leaves DTARAIDO alone.
qint64 SaveVehicle(fb::Connection& weighing, qint64 id, VehicleRecord v);

struct CodeRecord {
    QString tabla; // the extra field the code belongs to
    QString nev, megj;
    bool aktiv = true;
};
inline constexpr int kCodeNameLength = 30;
std::optional<CodeRecord> LoadCode(fb::Connection& weighing, qint64 id);
// Empty name, a name the field's list already has (trimmed, without regard to case), a text the database
// cannot hold.
QString CodeProblem(fb::Connection& weighing, qint64 id, const CodeRecord& c);
qint64 SaveCode(fb::Connection& weighing, qint64 id, const CodeRecord& c);

struct MoveTypeRecord {
    QString rovidnev, hosszunev, szallminta;
    QString tipus = QStringLiteral("B");
    bool szarit = false, db = false, kontener = false, kalo = false, aktiv = true;
    QString def;
};
std::optional<MoveTypeRecord> LoadMoveTypeRecord(fb::Connection& weighing, qint64 id);
// The DEF text of a movement type: name=1 or name=0 and "|" for every definition in order.
QString MoveTypeDefText(const std::vector<Tmezodef>& fields, const std::vector<bool>& used);
QString MoveTypeProblem(const MoveTypeRecord& m);
// KONTENER wins when both deductions are set: a type never carries both.
qint64 SaveMoveType(fb::Connection& weighing, qint64 id, MoveTypeRecord m);

// The checks of the generic record dialog's items before they are written: for articles an empty name or a
// base moisture outside 0 to below 100 (the drying arithmetic divides by 100 minus it).
QString RecordItemsProblem(const QString& table, const std::vector<RecordItem>& items);

} // namespace merleg
