// Data-field expressions: string literals, field names, Report.CurrentPage, Report.TotalPages and
// Param.name, joined with "+".
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace merleg {

// Stands for the page count in a text until the last page is known.
inline constexpr char16_t kTotalPagesMark = 0xFFFF;

struct ExpressionTerm {
    enum class Kind { Literal, Field, CurrentPage, TotalPages, Param };
    Kind kind = Kind::Literal;
    QString text;   // the literal, the field name or the parameter name (lower case)
    int field = -1; // index in the data view once bound; -1 when unknown
};

class ReportExpression {
public:
    // Throws ReportError on an unterminated string literal or an empty term.
    static ReportExpression Parse(const QString& source);

    // Resolves field names against the fields of a view ("view.field" names its field too). Unknown
    // fields stay -1 and yield empty text.
    void bind(const QStringList& fields, const QString& viewName = {});
    const std::vector<ExpressionTerm>& terms() const { return terms_; }
    bool usesTotalPages() const { return usesTotalPages_; }
    bool usesFields() const;
    // A single field and nothing else (its value keeps its type).
    bool isSingleField() const { return terms_.size() == 1 && terms_[0].kind == ExpressionTerm::Kind::Field; }

    struct Context {
        const std::vector<QVariant>* row = nullptr;      // the current row of the bound view; may be null
        const QHash<QString, QString>* params = nullptr; // keys in lower case
        int currentPage = 0;
    };
    // The text; the page count appears as kTotalPagesMark.
    QString evaluate(const Context& context) const;

private:
    std::vector<ExpressionTerm> terms_;
    bool usesTotalPages_ = false;
};

// How a field value shows in a report when it has no display format: numbers and dates as the interface
// language writes them.
QString FieldValueText(const QVariant& value);
// A field value as a number for sums: numbers as they are, texts read loosely ("12 340", "12,5").
double FieldValueNumber(const QVariant& value);

} // namespace merleg
