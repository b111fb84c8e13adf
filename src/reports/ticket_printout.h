// The weighing ticket and delivery-note printout (Merlegjegynyomtat): the report parameters of one ticket,
// the adjustments of the ticket page, and the run through PrintProject.
#pragma once

#include <QDateTime>
#include <QString>
#include <functional>
#include <utility>
#include <vector>

namespace merleg {

class ParamStore;
class TRvProject;
struct PrintEnvironment;
struct Tmerlegjegy;
struct Tmezodef;

namespace fb {
class Statement;
}

// The site's printout settings, read once per print.
struct TicketPrintSettings {
    QString cikkmegjegyzes = QStringLiteral("0"); // prt.cikkmegjegyzes
    QString ugyfelcim = QStringLiteral("1");      // prt.ugyfelcim: which partner detail is printed
    QString tisztasuly = QStringLiteral("0");     // prt.tisztasuly
    QString vizszemet = QStringLiteral("0");      // prt.vizszemet
    QString mintaszam;                            // prt.mintaszam: "format|kinds"
    QString alairo;                               // mjegy.alairo
    QString megjegyzes;                           // prt.megjegyzes
    QString lab;                                  // prt.lab
    QString alairas3;                             // prt.merlegjegy-alairas3
    QString logonev;                              // mjegy.logonev
    QString logoszel = QStringLiteral("30");      // mjegy.logoszel, mm
    QString logopoz;                              // mjegy.logopoz: "cxt" or "<left>x<top>" in mm
    QString oldalmagassag = QStringLiteral("0");  // prt.merlegjegy-oldalmagassag, mm

    static TicketPrintSettings FromParams(const ParamStore& params);
};

// The partner table's field that prt.ugyfelcim asks for.
enum class PartnerDetail { None, Town, Address, TaxNumber };
struct PartnerDetailChoice {
    PartnerDetail field = PartnerDetail::None;
    bool appendToName = false;
};
PartnerDetailChoice PartnerDetailFor(const QString& ugyfelcim);

// What the master tables say about the ticket; a row that does not exist leaves its part empty.
struct TicketPrintLookups {
    bool movementTypeFound = false;
    QString movementTypeLongName; // TMNEM.HOSSZUNEV
    QString movementTypeDef;      // TMNEM.DEF: which extra fields print
    bool articleFound = false;
    QString articleNote; // TCIKK.MEGJ, only when the note prints
    QString articleUnit; // TCIKK.MEGYS, only for a piece count
    QString partnerDetail;
    QString carrierDetail;
};

// The movement type, article, partner and carrier of the ticket, on statement (mkSQL).
TicketPrintLookups LoadTicketPrintLookups(fb::Statement& statement, const Tmerlegjegy& t,
                                          const TicketPrintSettings& settings);

using ReportParams = std::vector<std::pair<QString, QString>>;

// Every report parameter of the ticket and its delivery note ("keszult" included), in a fixed order.
// userFullName signs the ticket when mjegy.alairo is empty.
ReportParams TicketReportParams(const Tmerlegjegy& t, const TicketPrintLookups& lookups,
                                const TicketPrintSettings& settings, const std::vector<Tmezodef>& extraFields,
                                const QString& userFullName, const QDateTime& now);
void SetReportParams(TRvProject& project, const ReportParams& params);

// The ticket page of an opened project ("merlegjegy.Page1"): logo pictures, page height, third
// signature lines. A project without that page is left alone. fileExists answers for the logo file.
void AdjustTicketPage(TRvProject& project, const TicketPrintSettings& settings,
                      const std::function<bool(const QString& path)>& fileExists = {});

// What a ticket print needs besides the common print procedure.
struct TicketPrintContext {
    PrintEnvironment& print;
    fb::Statement& mkSQL;
    const std::vector<Tmezodef>& extraFields;
    QString userFullName;
    // The main window's inactivity refresh stops while the printout runs.
    std::function<void()> suspendInactivity;
    std::function<void()> resumeInactivity;
};

inline constexpr const char* kPrintTicket = "prt.merlegjegy";
inline constexpr const char* kPrintDeliveryNote = "prt.szallito";

// Prints ticket id: kind "prt.merlegjegy" the ticket, "prt.szallito" its delivery note, through the
// preview. A ticket that no longer exists prints nothing (the print log says so) and answers false;
// database and report errors reach the caller.
bool Merlegjegynyomtat(TicketPrintContext& context, int id, const QString& kind);

} // namespace merleg
