// The two aligned summary columns of a ticket.
#include "weighing/ticket_summary.h"

#include "config/delphi_format.h"
#include "config/message_table.h"
#include "data/extra_fields.h"
#include "weighing/ticket.h"

namespace merleg {
namespace {

// Each line starts with a line break in both columns, so they stay aligned.
void addLine(Tmerlegjegy& t, const QString& caption, const QString& value) {
    // The caption gets a trailing colon unless it is empty or already ends in one, so "Net"
    // becomes "Net:" and "Net:" stays; an empty caption with an empty value makes a blank spacer
    // line in both columns.
    QString c = caption;
    if (!c.isEmpty() && !c.endsWith(QLatin1Char(':')))
        c += QLatin1Char(':');
    // Both columns grow by one line in the same call, so after n calls each holds n lines and line
    // k of the captions always belongs to line k of the values.
    t.SummaryCaptions += QLatin1Char('\n') + c;
    t.SummaryValues += QLatin1Char('\n') + value;
}

void addKeyed(Tmerlegjegy& t, const char* key, const QString& value) {
    // The caption is the message-table text under the key; addLine then adds the colon.
    addLine(t, Message(QLatin1String(key)), value);
}

QString weighingText(int kg, bool byHand, const QDateTime& time) {
    // The weight is shown without decimals, followed in parentheses by the by-hand message when
    // the weighing was entered by hand, or else by the weighing's time in the ticket time format.
    return FormatText(
        QStringLiteral("%.0n kg (%s)"),
        {static_cast<double>(kg), byHand ? Message(QStringLiteral("keziadatrogzites")) : FormatTicketTime(time)});
}

QString percentText(double v) {
    QLocale locale = UiLocale();
    // Two decimals in the UI locale without group separators, so 12.5 gives "12.50%" (with that
    // locale's decimal mark).
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(v, 'f', 2) + QLatin1Char('%');
}

} // namespace

void BuildSummary(Tmerlegjegy& t) {
    // Clearing first makes each call a rebuild instead of an append.
    t.SummaryCaptions.clear();
    t.SummaryValues.clear();
    if (t.MERLEGID > 0)
        addKeyed(t, "fmjegy.caption", t.mjegyid);
    if (t.FLAG == QLatin1String("D"))
        addLine(t, QString(), Message(QStringLiteral("flag_d")));
    if (!t.FRSZ.isEmpty())
        addKeyed(t, "fmain.lmfrsz", t.FRSZ);
    if (t.MNEM > 0)
        addKeyed(t, "fmain.lmnem", t.MNEMNEV);
    if (t.FUVAR > 0)
        addKeyed(t, "fmain.lmfuvar", t.FUVARNEV);
    if (t.PARTNER > 0)
        addKeyed(t, "fmain.lmpartner", t.PARTNERNEV);
    if (t.CIKK > 0)
        addKeyed(t, "fmain.lmcikk", t.CIKKNEV);
    // An unconditional spacer between the names and the times and weights.
    addLine(t, QString(), QString());
    if (t.CRIDO.isValid())
        addKeyed(t, "tmerleg.crido", FormatTicketTime(t.CRIDO));
    if (t.PRINTIDO.isValid())
        addKeyed(t, "tmerleg.printido", FormatTicketTime(t.PRINTIDO));
    if (t.BTTO > 0)
        addKeyed(t, "tmerleg.btto", weighingText(t.BTTO, t.KEZIBTTO, t.BTTOIDO));
    if (t.TARA > 0)
        addKeyed(t, "tmerleg.tara", weighingText(t.TARA, t.KEZITARA, t.TARAIDO));
    if (t.LEVONAS > 0)
        addKeyed(t, "fmjegy.lmjlevonas", FormatKg(t.LEVONAS));
    // The net line appears once both weights are present, or whenever the stored net is positive.
    if ((t.BTTO > 0 && t.TARA > 0) || t.NETTO > 0)
        addKeyed(t, "tmerleg.netto", FormatKg(t.NETTO));
    // A spacer only when at least one of the two percentage lines follows it.
    if (t.SZEMET > 0 || t.VIZ > 0)
        addLine(t, QString(), QString());
    if (t.SZEMET > 0)
        addKeyed(t, "fmjegy.lmjszemet", percentText(t.SZEMET));
    if (t.VIZ > 0)
        addKeyed(t, "fmjegy.lmjviz", percentText(t.VIZ));
    if (t.TISZTA > 0)
        addKeyed(t, "fmjegy.lmjtiszta", FormatKg(t.TISZTA));
}

void BuildExtraSummary(Tmerlegjegy& t, const std::vector<Tmezodef>& fields, bool keep) {
    // With keep the lines continue what BuildSummary wrote; without it they make up the whole
    // summary.
    if (!keep) {
        t.SummaryCaptions.clear();
        t.SummaryValues.clear();
    }
    for (const Tmezodef& field : fields) {
        // Unnamed field definitions are skipped, and a field whose value in DEF is empty adds no
        // line.
        if (field.name.isEmpty())
            continue;
        const QString value = ExtraFieldValue(t.DEF, field.name);
        if (!value.isEmpty())
            addLine(t, field.label, value);
    }
    addLine(t, QString(), QString());
    if (!t.MEGJ.isEmpty())
        addKeyed(t, "tmerleg.megj", t.MEGJ);
    if (!t.SZALLIDC.isEmpty())
        addKeyed(t, "tmerleg.szallidc",
                 FormatText(QStringLiteral("%s (%s)"),
                            {t.SZALLIDC,
                             t.SZALLIDO.isValid() ? t.SZALLIDO.toString(QStringLiteral("yyyy-MM-dd")) : QString()}));
}

} // namespace merleg
