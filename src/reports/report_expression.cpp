// Data-field expressions: parsing, binding to a data view and evaluation.
#include "reports/report_expression.h"

#include "base/text_utils.h"
#include "config/message_table.h"
#include "reports/report_model.h"

#include <QDate>
#include <QDateTime>
#include <cmath>

namespace merleg {

// Splits the source at each "+" outside a literal into terms, in order. An empty or all-blank
// source gives no terms, and evaluating that gives empty text. Example: `"Page " +
// Report.CurrentPage` gives a Literal "Page " and then a CurrentPage term.
ReportExpression ReportExpression::Parse(const QString& source) {
    ReportExpression e;
    const int n = source.size();
    int i = 0;
    auto skipBlanks = [&] {
        while (i < n && source.at(i).isSpace())
            ++i;
    };
    skipBlanks();
    if (i == n)
        return e;
    while (true) {
        skipBlanks();
        ExpressionTerm term;
        if (i < n && (source.at(i) == QLatin1Char('"') || source.at(i) == QLatin1Char('\''))) {
            const QChar quote = source.at(i++);
            bool closed = false;
            while (i < n) {
                if (source.at(i) == quote) {
                    // Inside a literal, a doubled quote stands for one quote character, so 'it''s'
                    // yields it's. Either quote kind may open a literal, and only the same kind
                    // closes it.
                    if (i + 1 < n && source.at(i + 1) == quote) {
                        term.text += quote;
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                term.text += source.at(i++);
            }
            if (!closed)
                throw ReportError(QStringLiteral("Unterminated text in the expression %1").arg(source));
            term.kind = ExpressionTerm::Kind::Literal;
            skipBlanks();
            // Only "+" or the end of the source may follow a literal. Blanks after it were already
            // skipped, so "'a'  " is accepted and "'a' b" throws.
            if (i < n && source.at(i) != QLatin1Char('+'))
                throw ReportError(QStringLiteral("\"+\" expected after a text in the expression %1").arg(source));
        } else {
            const int start = i;
            // A name runs up to the next "+" or double quote. A single quote does not stop it, so
            // a single quote becomes part of the name.
            while (i < n && source.at(i) != QLatin1Char('+') && source.at(i) != QLatin1Char('"'))
                ++i;
            const QString name = source.mid(start, i - start).trimmed();
            // An empty name (as in "+a" or "a++b") is rejected. So is a double quote right after a
            // name (as in a"b"), because no "+" separates the two terms.
            if (name.isEmpty() || (i < n && source.at(i) == QLatin1Char('"')))
                throw ReportError(QStringLiteral("Malformed expression %1").arg(source));
            // Both page keywords are matched without regard to case, and any other text falls
            // through to the Param and Field cases.
            if (name.compare(QLatin1String("Report.CurrentPage"), Qt::CaseInsensitive) == 0) {
                term.kind = ExpressionTerm::Kind::CurrentPage;
            } else if (name.compare(QLatin1String("Report.TotalPages"), Qt::CaseInsensitive) == 0) {
                term.kind = ExpressionTerm::Kind::TotalPages;
                // The renderer reads this flag through usesTotalPages(). It uses it to mark the
                // page so that the placeholder is replaced once the page count is known.
                e.usesTotalPages_ = true;
            } else if (name.startsWith(QLatin1String("Param."), Qt::CaseInsensitive)) {
                term.kind = ExpressionTerm::Kind::Param;
                // "Param." is six characters long. The rest is trimmed and lowered to match the
                // lower-case keys of Context::params, so "Param. Customer" looks up "customer".
                term.text = name.mid(6).trimmed().toLower();
            } else {
                term.kind = ExpressionTerm::Kind::Field;
                term.text = name;
            }
        }
        e.terms_.push_back(std::move(term));
        if (i >= n)
            break;
        ++i; // the "+"
        skipBlanks();
        // A "+" must be followed by another term, so "a +" and "a + " both throw.
        if (i >= n)
            throw ReportError(QStringLiteral("The expression %1 ends with \"+\"").arg(source));
    }
    return e;
}

// Sets the index of every Field term and leaves other terms alone. Names are compared without
// regard to case, and on duplicate field names the first one wins.
void ReportExpression::bind(const QStringList& fields, const QString& viewName) {
    auto indexOf = [&fields](const QString& name) {
        for (int i = 0; i < fields.size(); ++i)
            if (fields[i].compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    };
    for (ExpressionTerm& t : terms_) {
        if (t.kind != ExpressionTerm::Kind::Field)
            continue;
        t.field = indexOf(t.text);
        // This is the fallback for qualified names. With fields ["Weight"] and viewName "List",
        // "list.weight" fails the whole-name lookup, its prefix "list" matches the view name, and
        // "weight" resolves to index 0. A leading dot, an empty viewName or a different prefix
        // leaves the index at -1.
        const int dot = t.text.indexOf(QLatin1Char('.'));
        if (t.field < 0 && dot > 0 && !viewName.isEmpty() &&
            t.text.left(dot).compare(viewName, Qt::CaseInsensitive) == 0)
            t.field = indexOf(t.text.mid(dot + 1));
    }
}

bool ReportExpression::usesFields() const {
    for (const ExpressionTerm& t : terms_)
        if (t.kind == ExpressionTerm::Kind::Field)
            return true;
    return false;
}

// Joins the term values in order. A term that cannot be resolved (null row, index -1 or out of
// range, null params, unknown parameter) adds nothing, and evaluation does not fail.
QString ReportExpression::evaluate(const Context& context) const {
    QString out;
    for (const ExpressionTerm& t : terms_) {
        switch (t.kind) {
        case ExpressionTerm::Kind::Literal:
            out += t.text;
            break;
        case ExpressionTerm::Kind::Field:
            if (context.row && t.field >= 0 && t.field < static_cast<int>(context.row->size()))
                out += FieldValueText((*context.row)[static_cast<size_t>(t.field)]);
            break;
        case ExpressionTerm::Kind::CurrentPage:
            out += QString::number(context.currentPage);
            break;
        case ExpressionTerm::Kind::TotalPages:
            // The placeholder character stays in the text until ReportRenderer::render knows the
            // page count and puts the number in its place.
            out += QChar(kTotalPagesMark);
            break;
        case ExpressionTerm::Kind::Param:
            if (context.params)
                out += context.params->value(t.text);
            break;
        }
    }
    return out;
}

QString FieldValueText(const QVariant& value) {
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return value.toString();
    case QMetaType::Double:
    // Uses up to 15 significant digits, no group separator, and the decimal separator of UiLocale.
    // For example, a sum stored as 0.30000000000000004 shows as 0.3.
    case QMetaType::Float: {
        QLocale locale = UiLocale();
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        return locale.toString(value.toDouble(), 'g', 15);
    }
    // Dates as the interface language writes them, with the year in full; times on the 24-hour clock.
    case QMetaType::QDate:
        return UiLocale().toString(value.toDate(), QLocale::ShortFormat);
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        const QString date = UiLocale().toString(dt.date(), QLocale::ShortFormat);
        // Midnight counts as "no time of day", so a date held in a date-time value prints as the
        // date alone.
        if (dt.time() == QTime(0, 0))
            return date;
        return date + QLatin1Char(' ') + dt.time().toString(QStringLiteral("HH:mm:ss"));
    }
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("hh:mm:ss"));
    default:
        return value.toString();
    }
}

// A null value counts as 0. A value that converts to a finite double is used as it is. A failed
// conversion, NaN or infinity falls back to StrToFloatLoose on the value's text form.
double FieldValueNumber(const QVariant& value) {
    if (value.isNull())
        return 0;
    bool ok = false;
    const double d = value.toDouble(&ok);
    if (ok && std::isfinite(d))
        return d;
    return StrToFloatLoose(value.toString());
}

} // namespace merleg
