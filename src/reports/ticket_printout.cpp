// The weighing ticket and delivery-note printout.
#include "reports/ticket_printout.h"

#include "base/clock.h"
#include "base/program_logs.h"
#include "base/text_utils.h"
#include "config/delphi_format.h"
#include "config/message_table.h"
#include "config/param_store.h"
#include "data/extra_fields.h"
#include "data/firebird.h"
#include "reports/print_project.h"
#include "reports/report_project.h"
#include "weighing/data_queries.h"
#include "weighing/ticket.h"

#include <QFileInfo>

namespace merleg {
namespace {

// Millimetres per inch. Every millimetre setting is divided by it before it reaches the page, so
// the default logo width of 30 mm becomes about 1.18.
constexpr double kMm = 25.4;
// The ticket layout has this many extra-field slots, def00 to def04. Extra fields beyond them are
// added to the remarks instead.
constexpr int kDefSlots = 5;

QString Num(int value) {
    return QString::number(value);
}

// Uses two decimals in the interface locale, so 12.5 prints as "12.50%" or "12,50%" depending on
// that locale's decimal sign.
QString Percent(double value) {
    return UiLocale().toString(value, 'f', 2) + QLatin1Char('%');
}

// The name with its detail, and the detail alone, as prt.ugyfelcim asks.
std::pair<QString, QString> NameAndDetail(const QString& name, const QString& detail, const PartnerDetailChoice& c) {
    // With no detail chosen, a detail that was loaded anyway is dropped from both parts.
    if (c.field == PartnerDetail::None)
        return {name, QString()};
    // The detail is joined to the name only when there is one, so "name" with "town" gives "name,
    // town", and a partner without a town keeps the bare name.
    if (c.appendToName && !detail.isEmpty())
        return {name + QStringLiteral(", ") + detail, detail};
    return {name, detail};
}

// Returns the trimmed detail, or empty when the id is not positive, no detail is asked for, or no
// row exists. The statement is closed before and after because it is the shared mkSQL statement
// that the other lookups reuse.
QString PartnerDetailOf(fb::Statement& st, int partnerId, PartnerDetail field) {
    if (partnerId <= 0 || field == PartnerDetail::None)
        return {};
    st.close();
    st.prepare(QStringLiteral("select cim_varos, cim_utca, adoszam from tpartner where partnerid=:partnerid"));
    st.bind(QStringLiteral("partnerid"), partnerId);
    st.execute();
    QString detail;
    if (st.next()) {
        switch (field) {
        case PartnerDetail::Town:
            detail = st.text(0);
            break;
        case PartnerDetail::Address:
            // The printed address never carries the browser's mark of an inactive partner.
            detail = PartnerAddressText(true, st.text(0), st.text(1));
            break;
        case PartnerDetail::TaxNumber:
            detail = st.text(2);
            break;
        case PartnerDetail::None:
            break;
        }
    }
    st.close();
    return detail.trimmed();
}

// The setting is "format|kinds". The ticket gets a sample number only when its movement kind
// occurs in the kinds part, which is a substring test, and its id then fills the format.
QString SampleNumber(const Tmerlegjegy& t, const QString& setting) {
    if (setting.isEmpty() || t.MERLEGID <= 0 || t.MNEMTIPUS.isEmpty() ||
        !FieldN(2, QLatin1Char('|'), setting).contains(t.MNEMTIPUS))
        return {};
    return Message(QStringLiteral("mintaszam")) + QStringLiteral(": ") +
           FormatText(FieldN(1, QLatin1Char('|'), setting), {t.MERLEGID});
}

// Mode "1" gives both parts joined with ", ", "2" gives impurity only, "3" gives moisture only,
// and any other mode gives nothing. A zero or negative value leaves its part empty.
QString MoistureImpurity(const Tmerlegjegy& t, const QString& mode) {
    const QString impurity =
        t.SZEMET > 0 ? Message(QStringLiteral("prt.szemet")) + QStringLiteral(": ") + Percent(t.SZEMET) : QString();
    const QString moisture =
        t.VIZ > 0 ? Message(QStringLiteral("prt.viz")) + QStringLiteral(": ") + Percent(t.VIZ) : QString();
    if (mode == QLatin1String("1"))
        return impurity.isEmpty() ? moisture : impurity + QStringLiteral(", ") + moisture;
    if (mode == QLatin1String("2"))
        return impurity;
    if (mode == QLatin1String("3"))
        return moisture;
    return {};
}

// A hand-entered weight prints the hand-entry message in place of its time.
QString WeighingTime(bool byHand, const QDateTime& time) {
    return byHand ? Message(QStringLiteral("keziadatrogzites")) : FormatListTime(time);
}

// Runs the ticket page's adjustments in mode 0 for one print, and gives the program's own handler back
// afterwards, whatever happens.
class TicketPageHandler {
public:
    // Saves the handler already installed, then installs one that adjusts the ticket page in mode
    // 0 and passes every other mode to the saved handler, if there is one. The saved handler is
    // never called in mode 0.
    TicketPageHandler(PrintEnvironment& env, TicketPrintSettings settings)
        : env_(env), previous_(env.RaveProjectBeallitasok) {
        env_.RaveProjectBeallitasok = [settings, previous = previous_](TRvProject& project, int mode,
                                                                       const QString& key) {
            if (mode == 0)
                AdjustTicketPage(project, settings);
            else if (previous)
                previous(project, mode, key);
        };
    }
    // Restores the saved handler when the scope ends, even on an exception. Copying is deleted so
    // that it is restored exactly once.
    ~TicketPageHandler() { env_.RaveProjectBeallitasok = previous_; }
    TicketPageHandler(const TicketPageHandler&) = delete;
    TicketPageHandler& operator=(const TicketPageHandler&) = delete;

private:
    PrintEnvironment& env_;
    std::function<void(TRvProject&, int, const QString&)> previous_;
};

} // namespace

// Each parameter that is not set keeps the default written in the struct, for example logoszel
// "30".
TicketPrintSettings TicketPrintSettings::FromParams(const ParamStore& p) {
    TicketPrintSettings s;
    auto get = [&p](const char* key, const QString& def) { return p.GetParam(QLatin1String(key), def); };
    s.cikkmegjegyzes = get("prt.cikkmegjegyzes", s.cikkmegjegyzes);
    s.ugyfelcim = get("prt.ugyfelcim", s.ugyfelcim);
    s.tisztasuly = get("prt.tisztasuly", s.tisztasuly);
    s.vizszemet = get("prt.vizszemet", s.vizszemet);
    s.mintaszam = get("prt.mintaszam", s.mintaszam);
    s.alairo = get("mjegy.alairo", s.alairo);
    s.megjegyzes = get("prt.megjegyzes", s.megjegyzes);
    s.lab = get("prt.lab", s.lab);
    s.alairas3 = get("prt.merlegjegy-alairas3", s.alairas3);
    s.logonev = get("mjegy.logonev", s.logonev);
    s.logoszel = get("mjegy.logoszel", s.logoszel);
    s.logopoz = get("mjegy.logopoz", s.logopoz);
    s.oldalmagassag = get("prt.merlegjegy-oldalmagassag", s.oldalmagassag);
    return s;
}

// "1", "2" and "3" append the town, the address or the tax number to the name. "4" prints the
// address on a line of its own. Any other value prints no detail.
PartnerDetailChoice PartnerDetailFor(const QString& ugyfelcim) {
    if (ugyfelcim == QLatin1String("1"))
        return {PartnerDetail::Town, true};
    if (ugyfelcim == QLatin1String("2"))
        return {PartnerDetail::Address, true};
    if (ugyfelcim == QLatin1String("3"))
        return {PartnerDetail::TaxNumber, true};
    if (ugyfelcim == QLatin1String("4"))
        return {PartnerDetail::Address, false};
    return {};
}

TicketPrintLookups LoadTicketPrintLookups(fb::Statement& st, const Tmerlegjegy& t,
                                          const TicketPrintSettings& settings) {
    TicketPrintLookups l;
    try {
        // The movement type's long name and its extra-field definition are read only for a
        // positive movement type id.
        if (t.MNEM > 0) {
            st.close();
            st.prepare(QStringLiteral("select hosszunev, def from tmnem where mnemid=:mnemid"));
            st.bind(QStringLiteral("mnemid"), t.MNEM);
            st.execute();
            if (st.next()) {
                l.movementTypeFound = true;
                l.movementTypeLongName = st.text(0);
                l.movementTypeDef = st.text(1);
            }
            st.close();
        }
        const bool noteOn = settings.cikkmegjegyzes == QLatin1String("1");
        // The article row is read only when its note prints or the ticket has a piece count, which
        // needs the unit. Otherwise the query is skipped.
        if ((noteOn || t.DB != 0) && t.CIKK > 0) {
            st.prepare(QStringLiteral("select megj, megys from tcikk where cikkid=:cikkid"));
            st.bind(QStringLiteral("cikkid"), t.CIKK);
            st.execute();
            if (st.next()) {
                l.articleFound = true;
                if (noteOn)
                    l.articleNote = st.text(0);
                if (t.DB != 0)
                    l.articleUnit = st.text(1).trimmed();
            }
            st.close();
        }
        const PartnerDetailChoice choice = PartnerDetailFor(settings.ugyfelcim);
        // The partner and the carrier use the same detail choice, and each costs one query.
        l.partnerDetail = PartnerDetailOf(st, t.PARTNER, choice.field);
        l.carrierDetail = PartnerDetailOf(st, t.FUVAR, choice.field);
    } catch (...) {
        st.close();
        throw;
    }
    // Reached only when every lookup succeeded. commitRetaining ends the read work but keeps the
    // transaction context open for the callers of mkSQL.
    st.transaction().commitRetaining();
    return l;
}

ReportParams TicketReportParams(const Tmerlegjegy& t, const TicketPrintLookups& l, const TicketPrintSettings& s,
                                const std::vector<Tmezodef>& extraFields, const QString& userFullName,
                                const QDateTime& now) {
    ReportParams p;
    // Matches the roughly 80 parameters pushed below, so the vector does not grow while it is
    // filled.
    p.reserve(80);
    auto set = [&p](const char* name, const QString& value) { p.emplace_back(QLatin1String(name), value); };
    auto msg = [](const char* key) { return Message(QLatin1String(key)); };
    // The clean weight and its loss print only when prt.tisztasuly is "1" and the weights differ.
    // For example, net 10000 and clean 9800 print a loss of 200. Equal weights print nothing for
    // these parameters.
    const bool clean = s.tisztasuly == QLatin1String("1") && t.NETTO != t.TISZTA;
    const PartnerDetailChoice choice = PartnerDetailFor(s.ugyfelcim);

    set("id", t.mjegyid);
    // An open ticket has no state text of its own: nothing rather than the bare key.
    set("flag", MessageOr(QStringLiteral("flag_") + t.FLAG, QString()));
    set("frsz", t.FRSZ);
    set("cikknev", t.CIKKNEV);
    set("cikkid", Num(t.CIKK));
    set("cikkmegj", s.cikkmegjegyzes == QLatin1String("1") && l.articleFound ? l.articleNote : QString());
    set("mnemnev", t.MNEMNEV);
    set("mnemnevhosszu", l.movementTypeFound ? l.movementTypeLongName : QString());
    const auto partner = NameAndDetail(t.PARTNERNEV, l.partnerDetail, choice);
    set("partnerid", Num(t.PARTNER));
    set("partnernev", partner.first);
    set("partnercim", partner.second);
    // The address as a line of its own, only when the name does not carry it already.
    set("partnercimsor", choice.appendToName ? QString() : partner.second);
    const auto carrier = NameAndDetail(t.FUVARNEV, l.carrierDetail, choice);
    set("fuvarid", Num(t.FUVAR));
    set("fuvarnev", carrier.first);
    set("fuvarcim", carrier.second);
    set("fuvarcimsor", choice.appendToName ? QString() : carrier.second);
    set("mnemtipus", t.MNEMTIPUS);
    set("levok", Num(t.LEVOK));
    set("szaritalg", Num(t.SZARITALG));
    set("szemet", Percent(t.SZEMET));
    set("viz", Percent(t.VIZ));
    set("vizszemet", MoistureImpurity(t, s.vizszemet));
    set("mintaszam", SampleNumber(t, s.mintaszam));
    set("db", t.DB != 0 ? (FormatThousands(t.DB) + QLatin1Char(' ') + l.articleUnit).trimmed() : QString());
    set("btto", FormatKg(t.BTTO));
    set("tara", FormatKg(t.TARA));
    set("netto", FormatKg(t.NETTO));
    set("rosta", FormatKg(t.ROSTA));
    set("vizelvonas", FormatKg(t.VIZELVONAS));
    set("levonas", t.LEVONAS >= 1 ? msg("_levonas") + QStringLiteral(": ") + FormatKg(t.LEVONAS) : QString());
    set("xlevonas", clean ? msg("veszteseg") + QLatin1Char(' ') + FormatKg(t.NETTO - t.TISZTA) : QString());
    set("tiszta", clean ? FormatKg(t.TISZTA) : QString());
    set("crido", FormatTicketTime(t.CRIDO));
    set("bttoido", WeighingTime(t.KEZIBTTO, t.BTTOIDO));
    set("taraido", WeighingTime(t.KEZITARA, t.TARAIDO));
    set("printido", FormatListTime(t.PRINTIDO));
    set("szallido", t.SZALLIDO.isValid() ? t.SZALLIDO.toString(QStringLiteral("yyyy.MM.dd")) : QString());
    set("szallidc", t.SZALLIDC);
    set("megj", t.MEGJ);

    set("c_merlegjegy", msg("fmjegy.caption"));
    set("c_partnernev", msg("tmerleg.partnernev") + QLatin1Char(':'));
    set("c_mnemnev", msg("tmerleg.mnemnev") + QLatin1Char(':'));
    set("c_fuvarnev", msg("tmerleg.fuvarnev") + QLatin1Char(':'));
    set("c_frsz", msg("tmerleg.frsz") + QLatin1Char(':'));
    set("c_brutto", msg("lmj.c_brutto"));
    set("c_tara", msg("lmj.c_tara"));
    set("c_netto", msg("lmj.c_netto"));
    set("c_tiszta", clean ? UiLocale().toLower(msg("tmerleg.tiszta")) + QLatin1Char(':') : QString());
    set("c_cikknev", msg("fmjegy.lmjcikk"));
    set("c_kiallito", msg("lmj.c_kiallito"));
    set("c_gkvez", msg("lmj.c_gkvez"));
    set("c_merve", msg("lmj.c_merve"));
    set("c_printido",
        FormatText(msg("lmj.c_printido"),
                   {t.PRINTIDO.isValid() ? t.PRINTIDO.toString(QStringLiteral("yyyy-MM-dd")) : QString()}));
    set("alairo", s.alairo.isEmpty() ? userFullName : s.alairo);

    // The first five extra fields the movement type prints get their own lines; the rest join the remarks.
    QString remarks;
    // Counts the extra fields that print; its value picks each field's slot.
    int printed = 0;
    for (const Tmezodef& def : extraFields) {
        // A field prints only when the movement type's definition gives it the value "1". Unnamed
        // fields are skipped.
        if (def.name.isEmpty() || ExtraFieldValue(l.movementTypeDef, def.name) != QLatin1String("1"))
            continue;
        const QString value = ExtraFieldValue(t.DEF, def.name);
        if (printed < kDefSlots) {
            // Slots are two-digit numbers, so the first field becomes c_def00/def00 and the fifth
            // becomes c_def04/def04.
            const QString slot = ZeroPad(printed, 2);
            p.emplace_back(QStringLiteral("c_def") + slot, def.label + QLatin1Char(':'));
            p.emplace_back(QStringLiteral("def") + slot, value);
        } else {
            // From the sixth printed field on, each is appended as ", label: value". The leading
            // separator is removed below.
            remarks += QStringLiteral(", ") + def.label + QStringLiteral(": ") + value;
        }
        ++printed;
    }
    // Unused slots are still set, empty, so the layout never shows stale or missing parameters.
    // For example, with two printed fields, slots 02 to 04 are cleared.
    for (int slot = printed; slot < kDefSlots; ++slot) {
        p.emplace_back(QStringLiteral("c_def") + ZeroPad(slot, 2), QString());
        p.emplace_back(QStringLiteral("def") + ZeroPad(slot, 2), QString());
    }
    if (!t.MEGJ.isEmpty())
        remarks += QStringLiteral(", ") + msg("tmerleg.megj") + QStringLiteral(": ") + t.MEGJ;
    // Removes the separator left in front of the first remark, whether that is an extra field or
    // the ticket's own remark.
    if (remarks.startsWith(QLatin1String(", ")))
        remarks.remove(0, 2);
    // The site's fixed remark goes on a line of its own, without an empty line above it.
    if (!s.megjegyzes.isEmpty())
        remarks += (remarks.isEmpty() ? QString() : QStringLiteral("\r\n")) + BarsToLines(s.megjegyzes);
    set("c_megj", remarks);
    set("lab", BarsToLines(s.lab));
    set("alairas3", s.alairas3);
    set("keszult", FormatText(msg("l.keszult"), {now.toString(QStringLiteral("yyyy-MM-dd hh:mm"))}));
    // The parameters follow a fixed order: ticket values, captions, extra-field slots, then
    // remarks and footer.
    return p;
}

// Passes each parameter to the project in the order given.
void SetReportParams(TRvProject& project, const ReportParams& params) {
    for (const auto& [name, value] : params)
        project.SetParam(name, value);
}

void AdjustTicketPage(TRvProject& project, const TicketPrintSettings& s,
                      const std::function<bool(const QString&)>& fileExists) {
    auto* page = dynamic_cast<TRavePage*>(project.FindRaveComponent(QStringLiteral("merlegjegy.Page1")));
    // A project without the ticket page is left unchanged.
    if (!page)
        return;
    // The logo shows only when a file name is set and that file exists. fileExists, when given,
    // replaces the file-system check.
    const bool logoThere = !s.logonev.isEmpty() && (fileExists ? fileExists(s.logonev) : QFileInfo(s.logonev).isFile());
    // A width of zero, or a negative one, falls back to 30 mm. "40" gives 40 / 25.4, about 1.57.
    double width = StrToFloatLoose(s.logoszel) / kMm;
    if (width <= 0)
        width = 30 / kMm;
    // "cxt" is matched without regard to case.
    const bool centred = s.logopoz.compare(QLatin1String("cxt"), Qt::CaseInsensitive) == 0;
    // Visits logo1, logo2 and so on, stopping at the first number the page lacks. Each logo found
    // gets the same file, width and position.
    for (int n = 1;; ++n) {
        auto* logo = dynamic_cast<TRaveBitmap*>(TRvProject::FindOnPage(page, QStringLiteral("logo%1").arg(n)));
        if (!logo)
            break;
        // A logo whose file is missing is hidden, but it still keeps the file name.
        logo->Visible = logoThere;
        logo->FileLink = s.logonev;
        logo->Width = width;
        if (centred) {
            // Centred across the page width, then moved down by 5 mm from where the layout put it.
            logo->Left = (page->PageWidth - width) / 2;
            logo->Top += 5 / kMm;
        } else if (!s.logopoz.trimmed().isEmpty()) {
            // "<left>x<top>" sets the left edge absolutely but adds top to the layout's own top.
            // For example, "20x10" gives Left 20/25.4 and Top plus 10/25.4.
            logo->Left = StrToIntDigits(FieldN(1, QLatin1Char('x'), s.logopoz)) / kMm;
            logo->Top += StrToIntDigits(FieldN(2, QLatin1Char('x'), s.logopoz)) / kMm;
        }
        // No position set: the logo stays where the layout puts it, inside the printable area.
    }
    // Only a positive height replaces the layout's page height. The default "0" keeps it.
    const double height = StrToFloatLoose(s.oldalmagassag);
    if (height > 0)
        page->PageHeight = height / kMm;
    // Without a third signature text, both of its lines are hidden.
    if (s.alairas3.isEmpty()) {
        for (const char* name : {"alairas3vonal", "alairas3vonal2"})
            if (TRaveComponent* line = TRvProject::FindOnPage(page, QLatin1String(name)))
                line->Visible = false;
    }
}

// Logs each step to the print log, so the last line logged shows how far a failed print got.
bool Merlegjegynyomtat(TicketPrintContext& c, int id, const QString& kind) {
    WritePrintLog(QStringLiteral("fn.Merlegjegynyomtat(%1,%2)").arg(id).arg(kind));
    // Inactivity handling stays paused until the function returns or throws.
    InactivityPause pause(c.suspendInactivity, c.resumeInactivity);

    Tmerlegjegy t;
    // A missing ticket is logged and answered with false before anything is printed.
    if (!LoadTicket(c.mkSQL, t, id)) {
        WritePrintLog(QStringLiteral("fn.Merlegjegynyomtat/mjegy.get: no ticket %1").arg(id));
        return false;
    }
    WritePrintLog(QStringLiteral("fn.Merlegjegynyomtat/mjegy.get ok"));

    // Settings are read again for every print, so changed parameters apply to the next ticket.
    const TicketPrintSettings settings = TicketPrintSettings::FromParams(c.print.params);
    const TicketPrintLookups lookups = LoadTicketPrintLookups(c.mkSQL, t, settings);
    // All report parameters are set on the project before PrintProject opens it.
    SetReportParams(c.print.project,
                    TicketReportParams(t, lookups, settings, c.extraFields, c.userFullName, c.print.clock.now()));
    WritePrintLog(QStringLiteral("fn.Merlegjegynyomtat/mjegy.setprinter ok"));

    // Any kind other than the delivery note is printed with the ticket's default project and
    // title.
    const bool deliveryNote = kind == QLatin1String(kPrintDeliveryNote);
    const QString defaultProject = deliveryNote ? QStringLiteral("rvszallito") : QStringLiteral("rvmerlegjegy");
    const QString title = deliveryNote ? Message(QStringLiteral("szallevnyomtat"))
                                       : FormatText(Message(QStringLiteral("nyomtatmjegy")), {t.mjegyid});
    {
        // The page handler is installed only for this print call. Leaving the block restores the
        // previous handler before the print log records success.
        TicketPageHandler handler(c.print, settings);
        PrintProject(c.print, 0, kind, title, defaultProject);
    }
    WritePrintLog(QStringLiteral("fn.Merlegjegynyomtat/PrintProject ok"));
    return true;
}

} // namespace merleg
