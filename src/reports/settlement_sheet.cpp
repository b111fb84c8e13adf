// The grain settlement sheet's texts and printout.
#include "reports/settlement_sheet.h"

#include "base/clock.h"
#include "base/text_utils.h"
#include "config/delphi_format.h"
#include "config/message_table.h"
#include "config/param_store.h"
#include "reports/print_project.h"
#include "reports/report_model.h"
#include "reports/report_project.h"

namespace merleg {
namespace {

// The format "%.0n" prints the weight as a whole number with thousand separators, followed by the
// unit.
QString Kg(qint64 kg) {
    return FormatText(QStringLiteral("%.0n kg"), {static_cast<double>(kg)});
}

// The format string is built first, so decimals 2 gives "%.2f %%"; the doubled sign prints a
// single percent sign, and 14.567 becomes "14.57 %".
QString Percent(double v, int decimals = 1) {
    return FormatText(QStringLiteral("%.%1f %%").arg(decimals), {v});
}

// Kilograms are shown as tonnes with three decimals, so 12345 kg gives 12.345, followed by the
// unit and a multiplication sign.
QString Tonnes(qint64 kg) {
    return FormatText(QStringLiteral("%.3f to ×"), {static_cast<double>(kg) / 1000.0});
}

// Unlike SettlementMoney, no currency follows the price; the unit parameters set at the end of
// SettlementPrintParams carry it.
QString Price(qint64 price) {
    return FormatText(QStringLiteral("%.0n "), {static_cast<double>(price)});
}

// An invalid time gives an empty text, which SettlementPeriod relies on for a record with no
// printed ticket.
QString DateText(const QDateTime& t) {
    return t.isValid() ? t.toString(QStringLiteral("yyyy.MM.dd.")) : QString();
}

// Layout elements of the fee part and of the storage-loss row begin with these names.
const QString kFeeElements = QStringLiteral("dij_");
// PrintSettlement matches both prefixes case-insensitively against the start of each layout
// element's name.
const QString kStorageLossElements = QStringLiteral("tarveszt_");

} // namespace

// For three settings only the exact text "1" turns the option on, so any other value turns it off;
// showFees defaults to on because its default text is "1".
SettlementOptions SettlementOptions::FromParams(const ParamStore& params) {
    SettlementOptions o;
    o.fees.dryingPerKgOfWater =
        params.GetParam(QStringLiteral("elsz.szaritasidij"), QStringLiteral("0")) == QLatin1String("1");
    o.fees.storageInOnDryQuantity = params.GetParamBool(QStringLiteral("elsz.betmenny"), QStringLiteral("0"));
    o.showStorageLoss =
        params.GetParam(QStringLiteral("elsz.tarolasiveszteseg"), QStringLiteral("0")) == QLatin1String("1");
    o.showFees = params.GetParam(QStringLiteral("elsz.ertek"), QStringLiteral("1")) == QLatin1String("1");
    o.currency = params.GetParam(QStringLiteral("elsz.dnem"), QString()).trimmed();
    // The currency is trimmed first, so a setting of only blanks also falls back to "Ft".
    if (o.currency.isEmpty())
        o.currency = QStringLiteral("Ft");
    o.title = params.GetParam(QStringLiteral("elsz.cim"), QString());
    o.vatCaption = params.GetParam(QStringLiteral("elsz.cafa"), QString());
    // The default is written with a decimal comma and goes through StrToFloatLoose like a stored
    // value.
    o.vatFactor = StrToFloatLoose(params.GetParam(QStringLiteral("elsz.afafaktor"), QStringLiteral("1,27")));
    o.signatory = params.GetParam(QStringLiteral("elsz.alairo"), QString());
    return o;
}

// Both fields are set before RecomputeSettlement runs with the fee rules, so the recompute is the
// last step.
void OpenSettlement(TszaritasRec& r, const SettlementOptions& options) {
    if (!options.showStorageLoss)
        r.storageLossPercent = 0;
    r.vatFactor = options.vatFactor;
    RecomputeSettlement(r, options.fees);
}

// The money format of the sheet: 12340 gives "12 340" and a blank, then the configured currency.
QString SettlementMoney(qint64 amount, const SettlementOptions& options) {
    return FormatText(QStringLiteral("%.0n "), {static_cast<double>(amount)}) + options.currency;
}

// The "°/to" replacement happens only for the drying price when drying is charged per kg of water;
// every "Ft" in the caption is then replaced by the currency.
QString SettlementPriceCaption(const QString& text, const SettlementOptions& options, bool dryingPrice) {
    QString caption = text;
    if (dryingPrice && options.fees.dryingPerKgOfWater)
        caption.replace(QStringLiteral("°/to"), QStringLiteral("kg"));
    return caption.replace(QStringLiteral("Ft"), options.currency);
}

// The received weight appears both as the pre-screening quantity and as the transport quantity,
// each in tonnes.
SettlementTexts SettlementDisplay(const TszaritasRec& r, const SettlementOptions& o) {
    SettlementTexts t;
    t.lugyfel = r.partnerName;
    t.ltermeny = r.articleName;
    t.lnyers = Kg(r.received);
    t.lszemet = FormatText(QStringLiteral("%.0n kg (%.1f %%)"), {static_cast<double>(r.screened), r.screenedPercent});
    t.lszarkiad = Kg(r.givenToDrying);
    t.lnyersvizsz = Percent(r.rawMoisture);
    t.lszarazvizsz = Percent(r.dryMoisture);
    t.lvizelvonaskg = Kg(r.baseWaterRemoval);
    t.lszarazkg = Kg(r.dry);
    t.ltortszemkg = Kg(r.brokenKg);
    t.ltarvesztkg = Kg(r.storageLossKg);
    t.lkiadhatokg = Kg(r.dispensable);
    t.lroto = Tonnes(r.received);
    t.lszallto = Tonnes(r.received);
    // The drying caption contains a " (%.1f °)" part. When drying is charged per kg of water, that
    // part is removed and the row counts the corrected water removal in kg. Otherwise the caption
    // is filled with the drying degrees, and the row counts the tonnes given to drying.
    const QString dryingCaption = Message(QStringLiteral("felsz.lszc"));
    if (o.fees.dryingPerKgOfWater) {
        t.lszto = FormatText(QStringLiteral("%.0n kg ×"), {static_cast<double>(r.waterRemoval)});
        t.lszc = QString(dryingCaption).remove(QStringLiteral(" (%.1f °)"));
    } else {
        t.lszto = Tonnes(r.givenToDrying);
        t.lszc = FormatText(dryingCaption, {r.dryingDegrees});
    }
    // The storage-in quantity depends on the fee rules through StorageInBasis, so this row can
    // differ from the dry weight shown in the storage-out row.
    t.lbeto = Tonnes(StorageInBasis(r, o.fees));
    t.lkito = Tonnes(r.dry);
    t.lroft = SettlementMoney(r.preScreening.fee, o);
    t.lszft = SettlementMoney(r.drying.fee, o);
    t.lbeft = SettlementMoney(r.storageIn.fee, o);
    t.lkift = SettlementMoney(r.storageOut.fee, o);
    t.lszallft = SettlementMoney(r.transport.fee, o);
    t.lossznetto = SettlementMoney(r.total, o);
    t.losszafa = SettlementMoney(r.vat, o);
    t.losszbtto = SettlementMoney(r.payable, o);
    t.lroar = SettlementPriceCaption(Message(QStringLiteral("felsz.lroar")), o, false);
    t.lszar = SettlementPriceCaption(Message(QStringLiteral("felsz.lszar")), o, true);
    t.lbear = SettlementPriceCaption(Message(QStringLiteral("felsz.lbear")), o, false);
    t.lkiar = SettlementPriceCaption(Message(QStringLiteral("felsz.lkiar")), o, false);
    t.lszallar = SettlementPriceCaption(Message(QStringLiteral("felsz.lszallar")), o, false);
    // A caption the site has set is used as it stands. Otherwise the "27" of the message becomes
    // the rate, written in the UI locale with up to four significant digits. For example, a rate
    // of 0.055 prints as 5.5.
    if (!o.vatCaption.isEmpty()) {
        t.losszafac = o.vatCaption;
    } else {
        // The design caption names 27 %; it follows the rate the site has set.
        const QString rate = QLocale(UiLocale()).toString(VatRate(o.vatFactor) * 100.0, 'g', 4);
        t.losszafac = Message(QStringLiteral("felsz.losszafac")).replace(QStringLiteral("27"), rate);
    }
    return t;
}

// The result always has five entries: four cut lines and a fifth made of the rest joined with
// newlines, which may be empty.
QStringList CutTicketList(const QString& tickets) {
    static constexpr int kLimits[] = {75, 124, 124, 124};
    static constexpr int kRestLimit = 124;
    QString rest = tickets;
    // The line up to the limit; the blank where it ends also opens the next one.
    const auto take = [&rest](int limit) {
        if (rest.size() <= limit) {
            const QString line = rest;
            rest.clear();
            return line;
        }
        const int blank = rest.lastIndexOf(QLatin1Char(' '), limit - 1);
        const QString line = rest.left(blank > 0 ? blank + 1 : limit);
        rest = rest.mid(blank > 0 ? blank : limit);
        return line;
    };
    QStringList lines;
    for (int limit : kLimits)
        lines << take(limit);
    // The rest goes on the last line, broken into lines of the same width so that none runs off the sheet.
    QStringList more;
    // Each take either empties the rest or removes at least one character, so this loop always
    // ends.
    while (!rest.isEmpty())
        more << take(kRestLimit);
    lines << more.join(QLatin1Char('\n'));
    return lines;
}

// When the last print date is empty or equal to the first, only the first date is shown.
QString SettlementPeriod(const TszaritasRec& r) {
    const QString first = DateText(r.firstPrinted);
    const QString last = DateText(r.lastPrinted);
    return last == first || last.isEmpty() ? first : first + QStringLiteral(" - ") + last;
}

QString SettlementTitle(const SettlementOptions& options) {
    // The sheet goes to the partner: without a title of the site's own it carries the window's name.
    return options.title.isEmpty() ? Message(QStringLiteral("felsz.caption")) : options.title;
}

// The display texts are reused, so the printout shows the same values as the window. Some
// parameters are formatted anew: the raw moisture has two decimals, and the water factor prints as
// one plus the factor, so 0.05 gives "1.05". The formula parameters give the numerator and the
// denominator: with 20 % raw moisture and 14 % dry moisture they read "… × 80.0" and "86.0".
QList<QPair<QString, QString>> SettlementPrintParams(const TszaritasRec& r, const SettlementOptions& o,
                                                     const QDate& today) {
    const SettlementTexts t = SettlementDisplay(r, o);
    const bool perKg = o.fees.dryingPerKgOfWater;
    QList<QPair<QString, QString>> p;
    const auto set = [&p](const char* name, const QString& value) { p.append({QString::fromLatin1(name), value}); };
    set("listacim", SettlementTitle(o));
    set("ugyfelnev", r.partnerName);
    set("ugyfelcim", r.partnerAddress);
    set("cikknev", r.articleName);
    set("beszido", SettlementPeriod(r));
    // CutTicketList always returns five entries, so value() here never falls back to an empty
    // default.
    const QStringList lines = CutTicketList(r.tickets);
    set("merlegjegyek", lines.value(0));
    set("merlegjegyek2", lines.value(1));
    set("merlegjegyek3", lines.value(2));
    set("merlegjegyek4", lines.value(3));
    set("merlegjegyek5", lines.value(4));
    set("atvettnyers", t.lnyers);
    set("szaritasrakg", t.lszarkiad);
    set("szemetsz", Percent(r.screenedPercent));
    set("szemetkg", Kg(r.screened));
    set("nyersvizsz", Percent(r.rawMoisture, 2));
    set("vizfaktor", FormatText(QStringLiteral("%.2f"), {1.0 + r.waterFactor}));
    set("szarazvizsz", t.lszarazvizsz);
    set("kepletszamlalo", t.lszarkiad + FormatText(QStringLiteral(" × %.1f"), {100.0 - r.rawMoisture}));
    set("kepletnevezo", FormatText(QStringLiteral("%.1f"), {100.0 - r.dryMoisture}));
    set("szarazkg", t.lszarazkg);
    set("alapszarazkg", Kg(r.basicDry));
    set("vizelvonaskg", t.lvizelvonaskg);
    set("korrvizelvonaskg", Kg(r.waterRemoval));
    set("tortszemsz", Percent(r.brokenPercent));
    set("tortszemkg", t.ltortszemkg);
    set("tarvesztsz", Percent(r.storageLossPercent));
    set("tarvesztkg", t.ltarvesztkg);
    set("kiadhatokg", t.lkiadhatokg);
    set("roto", t.lroto);
    set("roar", Price(r.preScreening.price));
    set("roft", t.lroft);
    set("szfok", perKg ? QString() : FormatText(QStringLiteral("%.3f °"), {r.dryingDegrees}));
    set("szto", t.lszto);
    set("szar", Price(r.drying.price));
    set("szft", t.lszft);
    set("beto", t.lbeto);
    set("bear", Price(r.storageIn.price));
    set("beft", t.lbeft);
    set("kito", t.lkito);
    set("kiar", Price(r.storageOut.price));
    set("kift", t.lkift);
    set("szallkm", FormatText(QStringLiteral("%.0n km"), {static_cast<double>(r.distanceKm)}));
    set("szallto", t.lszallto);
    set("szallar", Price(r.transport.price));
    set("szallft", t.lszallft);
    set("ossznetto", t.lossznetto);
    set("osszafa", t.losszafa);
    set("afakulcs", t.losszafac);
    set("osszbtto", t.losszbtto);
    set("datumma", today.toString(QStringLiteral("yyyy.MM.dd")));
    set("alairo", o.signatory);
    set("meto", o.currency + QStringLiteral("/to"));
    set("metokm", o.currency + QStringLiteral("/km/to"));
    set("metofok", o.currency + (perKg ? QStringLiteral("/kg") : QStringLiteral("/°/to")));
    return p;
}

// The parameters are set on the project before the layout runs, and the date comes from the
// environment's clock. The existing adjustment hook is wrapped rather than replaced, so its
// changes apply first and the hiding follows. The new hook captures its flags and the previous
// hook by value, so it does not depend on this function's locals.
void PrintSettlement(PrintEnvironment& env, const TszaritasRec& r, const SettlementOptions& options) {
    const QString title = SettlementTitle(options);
    for (const auto& [name, value] : SettlementPrintParams(r, options, env.clock.now().date()))
        env.project.SetParam(name, value);
    const bool fees = options.showFees;
    const bool storageLoss = options.showStorageLoss;
    auto adjust = env.RaveProjectBeallitasok;
    env.RaveProjectBeallitasok = [fees, storageLoss, adjust](TRvProject& project, int mode, const QString& key) {
        if (adjust)
            adjust(project, mode, key);
        // What the window does not show is not printed either.
        for (const auto& report : project.reports())
            for (const auto& page : report->pages())
                page->forEach([&](TRaveComponent* e) {
                    // Elements are only ever hidden here, never made visible, so elements the
                    // layout itself hides stay hidden.
                    if ((!fees && e->Name.startsWith(kFeeElements, Qt::CaseInsensitive)) ||
                        (!storageLoss && e->Name.startsWith(kStorageLossElements, Qt::CaseInsensitive)))
                        e->Visible = false;
                });
    };
    // The destructor puts the previous hook back when this function returns or PrintProject
    // throws. Without it the wrapper would stay installed and wrap itself again on the next print.
    struct Restore {
        PrintEnvironment& env;
        std::function<void(TRvProject&, int, const QString&)> adjust;
        ~Restore() { env.RaveProjectBeallitasok = adjust; }
    } restore{env, adjust};
    PrintProject(env, 1, QStringLiteral("prt.elszamolas"), title, QStringLiteral("rvelszamolas"));
}

} // namespace merleg
