// The ticket window's decisions that need no window: applying a movement type, a known vehicle's partner,
// carrier and stored tare, the checks of typed weights, the extra fields' DEF text and the stock remarks.
#pragma once

#include "data/extra_fields.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

namespace merleg {

struct Tmerlegjegy;
class ParamStore;

namespace fb {
class Connection;
class Statement;
} // namespace fb

// The columns of a TMNEM row that shape a ticket.
struct MoveTypeSettings {
    QString tipus; // "B", "K" or "X"
    bool szarit = false;
    bool db = false;
    bool kontener = false;
    bool kalo = false;
    QString def; // name=1 for every extra field the type shows
};
// The movement type by id; nothing when there is no such row.
std::optional<MoveTypeSettings> LoadMoveType(fb::Connection& weighing, int mnemid);

// Which controls of the window a movement type shows.
struct MoveTypeView {
    bool piecesVisible = false;     // emjdb and the unit label
    bool perPieceVisible = false;   // emjkalo
    bool deductionVisible = false;  // emjlevonas
    bool deductionReadOnly = false; // pieces x weight per piece
    bool qualityVisible = false;    // impurity, moisture, loss and clean weight
    std::vector<bool> extraVisible; // one per extra field definition, in definition order
};

// Sets MNEMTIPUS, LEVOK and SZARITALG of the ticket from the type (dryingMode is prg.termenyszaritas) and
// says what the window shows. No type (a ticket without one) shows neither pieces, deduction nor quality.
MoveTypeView ApplyMoveType(Tmerlegjegy& t, const std::optional<MoveTypeSettings>& type, int dryingMode,
                           const std::vector<Tmezodef>& fields);

// Algorithm 2 counts an impurity of 2 % at least; the field shows it.
double RaisedImpurity(int algorithm, double impurity);

// The sample number of a ticket (prt.mintaszam: a format, "|" and the movement kinds that get one): the
// format applied to the id when the ticket is saved and its kind is listed; otherwise empty.
QString SampleNumber(const QString& mintaszam, qint64 merlegid, const QString& kind);

// A vehicle of TGK with its usual partner and carrier (names joined) and its stored tare.
struct VehicleDefaults {
    int gkid = 0;
    QString frsz;
    int partner = 0;
    QString partnerName;
    int fuvar = 0;
    QString fuvarName;
    int dtara = 0;
    QDateTime dtaraido;
};
std::optional<VehicleDefaults> LoadVehicle(fb::Connection& weighing, int gkid);

// What happens to the ticket's tare when a vehicle with a stored tare is chosen.
enum class StoredTare {
    Keep, // no stored tare, or the same as the ticket's
    Take, // the ticket has no tare yet: taken without asking
    Ask,  // the ticket's tare differs: the operator decides
};
StoredTare StoredTareChoice(const QString& currentTareText, int storedTare);

// A weight typed by hand: empty counts as 0; digits with blanks as thousands separators are read; anything
// else (a sign, letters, a decimal part) and more than kMaxManualWeight kg are refused with a message that
// says what to type.
constexpr int kMaxManualWeight = 999999;
struct ManualWeight {
    bool ok = true;
    int kg = 0;
    QString error; // the operator's message when refused
};
ManualWeight CheckManualWeight(const QString& text);

// The DEF text of the extra controls' values: name=value| per control, in creation order.
QString ExtraFieldsDef(const std::vector<std::pair<QString, QString>>& values);

// The plate of a road-freight declaration: truck plate, a blank and the trailer plate when there is one,
// cut to the ticket's 30 characters.
QString EkaerPlate(const QString& frsz, const QString& pot);

// The stock remarks of the remark box: kept in TFILE merlegmegj.txt (one per line) and, for the run, in
// the parameter store's [file] merlegmegj ("|"-joined).
class RemarkList {
public:
    RemarkList() = default;
    explicit RemarkList(QStringList items) : items_(std::move(items)) {}
    static RemarkList FromParams(const ParamStore& params);

    const QStringList& items() const { return items_; }
    bool edited() const { return edited_; }

    // Each returns whether the list changed; an empty or blank text is not an entry, a "|" would split it.
    bool add(const QString& text);
    bool replace(int index, const QString& text);
    bool remove(int index);
    // Moves an entry up (delta -1) or down (+1).
    bool move(int index, int delta);

    // Writes merlegmegj.txt (committed) and the parameter store's entry.
    void Save(fb::Statement& mkSQL, ParamStore& params) const;

private:
    static QString clean(const QString& text);
    QStringList items_;
    bool edited_ = false;
};

} // namespace merleg
