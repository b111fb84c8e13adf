// Layout files: a line-based text format of nested elements ("kind name" ... "end") and "Property = value"
// lines.
#include "reports/layout_file.h"
#include "reports/report_file.h"

#include "base/win1250.h"
#include "reports/report_project.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <cmath>
#include <functional>
#include <optional>

namespace merleg {
namespace {

// Pairs a word used in layout files with its value. The same tables serve both reading and
// writing, so the names written are the names read back. For the sets the value is a flag that is
// OR-ed; for the choices it is the whole value.
struct NamedBit {
    const char* name;
    int bit;
};

// Band print locations; a band may combine several, written as a list of these words.
constexpr NamedBit kPrintLocNames[] = {{"bodyheader", PrintLoc::BodyHeader},   {"groupheader", PrintLoc::GroupHeader},
                                       {"rowheader", PrintLoc::RowHeader},     {"master", PrintLoc::Master},
                                       {"detail", PrintLoc::Detail},           {"rowfooter", PrintLoc::RowFooter},
                                       {"groupfooter", PrintLoc::GroupFooter}, {"bodyfooter", PrintLoc::BodyFooter}};
constexpr NamedBit kPrintOccNames[] = {
    {"first", PrintOcc::First}, {"newpage", PrintOcc::NewPage}, {"newcolumn", PrintOcc::NewColumn}};
constexpr NamedBit kJustifyNames[] = {
    {"center", JustifyCenter}, {"left", JustifyLeft}, {"right", JustifyRight}, {"block", JustifyBlock}};
constexpr NamedBit kLineStyleNames[] = {{"solid", LineSolid}, {"dash", LineDash}, {"dotted", LineDotted}};
constexpr NamedBit kFontStyleNames[] = {{"bold", FontBold}, {"italic", FontItalic}};

// Matches the word case-insensitively against ElementKindName, which is also what WriteElement
// writes, so every kind written reads back. The words report, dataview and end are handled before
// this lookup and are not among these kinds.
std::optional<ElementKind> KindFromName(const QString& word) {
    static const ElementKind kinds[] = {ElementKind::Page,     ElementKind::Region, ElementKind::Band,
                                        ElementKind::DataBand, ElementKind::Text,   ElementKind::DataText,
                                        ElementKind::CalcText, ElementKind::HLine,  ElementKind::Bitmap};
    for (ElementKind k : kinds)
        if (ElementKindName(k).compare(word, Qt::CaseInsensitive) == 0)
            return k;
    return std::nullopt;
}

// The numbers a layout may hold. Beyond these no paper exists, and later conversions to device units,
// text rows and whole numbers would overflow; a file holding more is refused, and nothing writes more.
struct NumberRule {
    const char* name;
    double min;
    double max;
    // When set, the value must also have no fractional part, because the reader and writer keep it
    // as an int.
    bool whole;
};

constexpr double kMaxInches = 200; // about 5 m
// RuleFor finds an entry by exact, case-sensitive name. "Font size" labels the size part of the
// Font property and is not itself a property name. PageWidth and PageHeight start at 0.01, so a
// page always has some size.
constexpr NumberRule kNumberRules[] = {
    {"Left", -kMaxInches, kMaxInches, false},
    {"Top", -kMaxInches, kMaxInches, false},
    {"Width", 0, kMaxInches, false},
    {"Height", 0, kMaxInches, false},
    {"PageWidth", 0.01, kMaxInches, false},
    {"PageHeight", 0.01, kMaxInches, false},
    {"PaperSize", 0, 32767, true},
    {"LineWidth", 0, 100, false},
    {"LineWidthType", 0, 255, true},
    {"Font size", 1, 1000, false},
};

// Callers pass only names listed in kNumberRules; any other name reaches Q_UNREACHABLE.
const NumberRule& RuleFor(const char* name) {
    for (const NumberRule& r : kNumberRules)
        if (qstrcmp(r.name, name) == 0)
            return r;
    Q_UNREACHABLE();
}

// Empty when the value may stand in a layout, otherwise why not.
QString NumberProblem(const NumberRule& rule, double v) {
    // NaN fails the range comparisons, so it is refused here along with infinities. For example,
    // Width = -1 gives "Width must lie between 0 and 200".
    if (!std::isfinite(v) || v < rule.min || v > rule.max)
        return QStringLiteral("%1 must lie between %2 and %3")
            .arg(QLatin1String(rule.name))
            .arg(rule.min)
            .arg(rule.max);
    // Checked only after the range, so for example PaperSize 9.5 is reported as "PaperSize must be
    // a whole number".
    if (rule.whole && v != std::floor(v))
        return QStringLiteral("%1 must be a whole number").arg(QLatin1String(rule.name));
    return {};
}

// Names are one word: no blanks (they end the name), no points (they join report and element) and no
// equals sign (a line with one is a property).
bool IsLayoutName(const QString& name) {
    // An empty name is refused, so every element, report and data view line carries a name.
    if (name.isEmpty())
        return false;
    for (QChar c : name)
        if (c.isSpace() || c == QLatin1Char('.') || c == QLatin1Char('='))
            return false;
    return true;
}

// Writes text in the form that text() reads: a quote is doubled, and a line break closes the
// quote, adds the word nl and opens a new quote. For example, say "hi", a line break, then ok
// becomes "say ""hi""" + nl + "ok".
QString Quote(const QString& text) {
    QString escaped = text;
    escaped.replace(QLatin1Char('"'), QLatin1String("\"\""));
    escaped.replace(QLatin1Char('\n'), QLatin1String("\" + nl + \""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QString Number(double v) {
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

// Parses a layout line by line into the project. Open elements are kept on a stack. References to
// elements and data views are stored as fixups and resolved only after the last line, so they may
// name something defined later in the file. Every error throws ReportError prefixed with the
// source name and the line.
class Reader {
public:
    // source is used only as the prefix of error messages.
    Reader(TRvProject& project, QString source) : project_(project), source_(std::move(source)) {}

    // Lines are split at '\n' only and then trimmed, so a '\r' left by Windows line ends is
    // removed with the other blanks.
    void read(const QString& text) {
        const QStringList lines = text.split(QLatin1Char('\n'));
        bool headerSeen = false;
        for (int i = 0; i < lines.size(); ++i) {
            // Numbered from 1 and kept in line_ so that fail() can report where the error is.
            line_ = i + 1;
            const QString l = lines[i].trimmed();
            if (l.isEmpty() || l.startsWith(QLatin1Char('#')))
                continue;
            // Blank lines and '#' comments may come before the header, but the first other line
            // must be the header exactly.
            if (!headerSeen) {
                if (l != QLatin1String(kLayoutFileHeader))
                    fail(QStringLiteral("not a report layout (the first line must be \"%1\")")
                             .arg(QLatin1String(kLayoutFileHeader)));
                headerSeen = true;
                continue;
            }
            handleLine(l);
        }
        // Errors found after the last line (an unclosed element, a fixup without one) report the
        // last line number. Each fixup restores its own line before it can fail.
        line_ = lines.size();
        if (!headerSeen)
            fail(QStringLiteral("empty report layout"));
        if (!stack_.empty())
            fail(QStringLiteral("\"end\" missing for %1").arg(stack_.back().name));
        // Runs in the order the references were read, and stops at the first one that cannot be
        // resolved.
        for (auto& fix : fixups_)
            fix();
        // Resolved after all reports exist, so ActiveReport may name a report that stands later in
        // the file. Without the property, the first report read becomes active, which is why the
        // writer omits it in that case.
        if (!activeName_.isEmpty()) {
            project_.ActiveReport = project_.FindReport(activeName_);
            if (!project_.ActiveReport)
                fail(QStringLiteral("the active report %1 does not exist").arg(activeName_));
        } else if (!project_.reports().empty()) {
            project_.ActiveReport = project_.reports().front().get();
        }
    }

private:
    // One entry per element still waiting for its "end": what kind of thing is open, its name for
    // messages, and the report it belongs to, so that element references are looked up within that
    // report.
    struct Open {
        // A report entry sets only report, a data view entry only view, and an element entry both
        // report and element.
        enum class What { Report, Element, DataView } what;
        QString name;
        TRaveReport* report = nullptr;
        TRaveComponent* element = nullptr;
        TRaveDataView* view = nullptr;
    };

    // Every parse error ends here, so a failed read always leaves by exception and never returns a
    // partial result.
    [[noreturn]] void fail(const QString& message) const {
        throw ReportError(QStringLiteral("%1:%2: %3").arg(source_).arg(line_).arg(message));
    }

    void handleLine(const QString& l) {
        // The whole line is searched for '=', so an '=' inside a quoted value still finds the
        // first one. The test below decides whether the line is a property or an element line.
        const int eq = l.indexOf(QLatin1Char('='));
        const int blank = l.indexOf(QLatin1Char(' '));
        // A property needs exactly one word before '='. With eq > 0, a line starting with '=' is
        // not a property. "Text = "a = b"" is a property, while "dataview A=B" has a blank before
        // '=' and falls through to the element path, where the name check refuses it.
        if (eq > 0 && !l.left(eq).trimmed().contains(QLatin1Char(' '))) {
            setProperty(l.left(eq).trimmed(), l.mid(eq + 1).trimmed());
            return;
        }
        // The word is the kind (or report, dataview, end); the rest of the line after the first
        // blank is the name.
        const QString word = blank < 0 ? l : l.left(blank);
        const QString name = blank < 0 ? QString() : l.mid(blank + 1).trimmed();
        // Anything written after "end" is ignored; the innermost open entry is closed, whatever it
        // is.
        if (word == QLatin1String("end")) {
            if (stack_.empty())
                fail(QStringLiteral("\"end\" without an element"));
            stack_.pop_back();
            return;
        }
        // A name with a blank inside, such as "text A B", fails here because the name is
        // everything after the first blank.
        if (!IsLayoutName(name))
            fail(QStringLiteral("\"%1\" needs one name without blanks, points or \"=\"").arg(word));
        if (word == QLatin1String("report")) {
            if (!stack_.empty())
                fail(QStringLiteral("a report must not be inside another element"));
            // Report and data view names must be unique in the project; duplicate element names
            // are not checked here.
            if (project_.FindReport(name))
                fail(QStringLiteral("the report %1 is defined twice").arg(name));
            // The third initializer fills Open::report with the new report, which its pages take
            // over.
            stack_.push_back({Open::What::Report, name, project_.AddReport(name)});
            return;
        }
        if (word == QLatin1String("dataview")) {
            if (!stack_.empty())
                fail(QStringLiteral("a data view must not be inside another element"));
            if (project_.FindDataView(name))
                fail(QStringLiteral("the data view %1 is defined twice").arg(name));
            Open o{Open::What::DataView, name};
            o.view = project_.AddDataView(name, QString());
            stack_.push_back(o);
            return;
        }
        const auto kind = KindFromName(word);
        if (!kind)
            fail(QStringLiteral("unknown element kind \"%1\"").arg(word));
        // Elements may only appear inside an open report or element. A data view never holds
        // elements, because its entry is not an Element and the check below refuses it.
        if (stack_.empty())
            fail(QStringLiteral("the %1 %2 is outside a report").arg(word, name));
        Open& parent = stack_.back();
        Open o{Open::What::Element, name};
        // Pages hang directly under a report and receive their name through addPage. Every other
        // kind must sit under an element that accepts it according to canHold.
        if (*kind == ElementKind::Page) {
            if (parent.what != Open::What::Report)
                fail(QStringLiteral("a page belongs directly to a report"));
            o.report = parent.report;
            o.element = parent.report->addPage(name);
        } else {
            if (parent.what != Open::What::Element || !parent.element->canHold(*kind))
                fail(QStringLiteral("a %1 cannot be placed here").arg(word));
            o.report = parent.report;
            o.element = parent.element->addChild(MakeElement(*kind));
            o.element->Name = name;
        }
        stack_.push_back(o);
    }

    // Values ------------------------------------------------------------------------------------------

    double number(const QString& v) const {
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (!ok || !std::isfinite(d))
            fail(QStringLiteral("\"%1\" is not a number").arg(v));
        return d;
    }

    // A number checked against its rule before anything converts it.
    double number(const QString& v, const char* rule) const {
        // The rule is checked on the double before any caller converts it, so an int conversion
        // only ever sees a value in range.
        const double d = number(v);
        const QString problem = NumberProblem(RuleFor(rule), d);
        if (!problem.isEmpty())
            fail(QStringLiteral("%1 (%2)").arg(problem, v));
        return d;
    }

    // NumberProblem has already confined the value to a whole number within the rule's range, so
    // the cast drops nothing.
    int wholeNumber(const QString& v, const char* rule) const { return static_cast<int>(number(v, rule)); }

    // Accepts true or false in any letter case, or 1 or 0; anything else fails.
    bool boolean(const QString& v) const {
        if (v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || v == QLatin1String("1"))
            return true;
        if (v.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || v == QLatin1String("0"))
            return false;
        fail(QStringLiteral("\"%1\" is not true or false").arg(v));
    }

    // A quoted text; texts may be joined with "+" and the word nl stands for a line break.
    QString text(const QString& v) const {
        // With a null stop, the whole value must be text. For example, "a""b" + nl + "c" reads as
        // a"b, a line break, then c.
        int end = 0;
        return text(v, end, QChar());
    }

    // The text at the start of v, up to the character stop (not in quotes) or the end; end is set to where
    // it stopped.
    QString text(const QString& v, int& end, QChar stop) const {
        QString out;
        int i = 0;
        const int n = v.size();
        bool expectTerm = true;
        // Alternates between expecting a term (a quoted text or nl) and expecting either '+' or
        // the stop. Blanks between the parts are skipped.
        while (i < n) {
            const QChar c = v.at(i);
            if (c.isSpace()) {
                ++i;
                continue;
            }
            // The stop counts only after a complete term, so a comma inside quotes or right after
            // '+' never ends the text.
            if (!expectTerm && !stop.isNull() && c == stop)
                break;
            if (expectTerm && c == QLatin1Char('"')) {
                ++i;
                bool closed = false;
                while (i < n) {
                    if (v.at(i) == QLatin1Char('"')) {
                        // A doubled quote inside the text stands for one quote and does not close
                        // it.
                        if (i + 1 < n && v.at(i + 1) == QLatin1Char('"')) {
                            out += QLatin1Char('"');
                            i += 2;
                            continue;
                        }
                        ++i;
                        closed = true;
                        break;
                    }
                    out += v.at(i++);
                }
                if (!closed)
                    fail(QStringLiteral("unterminated text"));
                expectTerm = false;
            } else if (expectTerm && v.mid(i, 2) == QLatin1String("nl")) {
                out += QLatin1Char('\n');
                i += 2;
                expectTerm = false;
            } else if (!expectTerm && c == QLatin1Char('+')) {
                ++i;
                expectTerm = true;
            } else {
                fail(QStringLiteral("a text in double quotes expected: %1").arg(v));
            }
        }
        // Fails on an empty value and on a trailing '+', because in both cases a term is still
        // missing.
        if (expectTerm)
            fail(QStringLiteral("a text in double quotes expected: %1").arg(v));
        end = i;
        return out;
    }

    // A plain integer is taken as the raw flag value. Otherwise the words are OR-ed: "master,
    // detail" and "master|detail" both give Master | Detail. An empty value gives 0.
    template <size_t N> int set(const QString& v, const NamedBit (&names)[N]) const {
        bool ok = false;
        const int n = v.toInt(&ok);
        if (ok)
            return n;
        int bits = 0;
        // Words may be separated by blanks, commas or bars, which is why the writer may drop the
        // commas from a font style.
        const QStringList words = v.split(QRegularExpression(QStringLiteral("[\\s,|]+")), Qt::SkipEmptyParts);
        for (const QString& w : words) {
            bool found = false;
            for (const NamedBit& nb : names) {
                if (w.compare(QLatin1String(nb.name), Qt::CaseInsensitive) == 0) {
                    bits |= nb.bit;
                    found = true;
                }
            }
            if (!found)
                fail(QStringLiteral("unknown value \"%1\"").arg(w));
        }
        return bits;
    }

    // Unlike set(), exactly one name or an integer is taken.
    template <size_t N> int choice(const QString& v, const NamedBit (&names)[N]) const {
        bool ok = false;
        const int n = v.toInt(&ok);
        if (ok)
            return n;
        for (const NamedBit& nb : names)
            if (v.compare(QLatin1String(nb.name), Qt::CaseInsensitive) == 0)
                return nb.bit;
        fail(QStringLiteral("unknown value \"%1\"").arg(v));
    }

    // Font = "Liberation Sans", 10, bold italic
    ReportFont font(const QString& v) const {
        // The name must come first and be quoted. Size and style are optional, but at most those
        // two may follow.
        ReportFont f;
        if (!v.startsWith(QLatin1Char('"')))
            fail(QStringLiteral("a font is written \"name\", size, style"));
        // The name is a text like any other: doubled quotes, commas and line breaks read back as written.
        int end = 0;
        f.Name = text(v, end, QLatin1Char(','));
        // For example, for "Arial, Narrow", 10 the text stops at the comma after the closing
        // quote. rest is then "" and " 10", giving the name Arial, Narrow and the size 10.
        const QStringList rest = v.mid(end).split(QLatin1Char(','));
        // rest[0] is what stood between the name and the first comma: nothing.
        if (!rest.value(0).trimmed().isEmpty())
            fail(QStringLiteral("a font is written \"name\", size, style"));
        if (rest.size() > 1)
            f.Size = number(rest[1].trimmed(), "Font size");
        if (rest.size() > 2) {
            const QString style = rest[2].trimmed();
            // An empty style part means no style bits; the style words themselves are separated by
            // blanks, since a comma would start a fourth part.
            f.Style = style.isEmpty() ? 0 : set(style, kFontStyleNames);
        }
        // A fourth part is refused, which is why the writer never puts commas between style words.
        if (rest.size() > 3)
            fail(QStringLiteral("a font is written \"name\", size, style"));
        return f;
    }

    // A reference resolved when the whole file has been read.
    template <class T>
    void reference(TRaveReport* report, const QString& name, T** target, ElementKind want, ElementKind alsoOk) {
        // The current line is captured now because the fixup runs after reading has moved on.
        const int line = line_;
        fixups_.push_back([this, report, name, target, want, alsoOk, line] {
            line_ = line;
            // The name is looked up only within the element's own report. The target is accepted
            // only if its kind is want or alsoOk, so the static_cast below matches the checked
            // kind.
            TRaveComponent* e = report->findElement(name);
            if (!e || (e->kind() != want && e->kind() != alsoOk))
                fail(QStringLiteral("no %1 named %2").arg(ElementKindName(want), name));
            *target = static_cast<T*>(e);
        });
    }

    void viewReference(const QString& name, TRaveDataView** target) {
        const int line = line_;
        // Data views are looked up project-wide and may be defined after the line that names them.
        fixups_.push_back([this, name, target, line] {
            line_ = line;
            *target = project_.FindDataView(name);
            if (!*target)
                fail(QStringLiteral("no data view named %1").arg(name));
        });
    }

    void setProperty(const QString& prop, const QString& v) {
        // The only property allowed outside every element is ActiveReport, which is kept as a name
        // and resolved in read().
        if (stack_.empty()) {
            if (prop.compare(QLatin1String("ActiveReport"), Qt::CaseInsensitive) == 0) {
                activeName_ = v;
                return;
            }
            fail(QStringLiteral("the property %1 is outside an element").arg(prop));
        }
        // Properties apply to the innermost open entry.
        Open& o = stack_.back();
        auto is = [&prop](const char* name) { return prop.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
        if (o.what == Open::What::DataView) {
            if (is("Connection"))
                o.view->ConnectionName = text(v);
            else if (is("Fields"))
                o.view->fields = text(v).split(QLatin1Char(','), Qt::SkipEmptyParts);
            else
                fail(QStringLiteral("a data view has no property %1").arg(prop));
            return;
        }
        // Reports take no properties at all.
        if (o.what == Open::What::Report)
            fail(QStringLiteral("a report has no property %1").arg(prop));
        TRaveComponent* e = o.element;
        if (is("Left"))
            e->Left = number(v, "Left");
        else if (is("Top"))
            e->Top = number(v, "Top");
        else if (is("Width"))
            e->Width = number(v, "Width");
        else if (is("Height"))
            e->Height = number(v, "Height");
        else if (is("Visible"))
            e->Visible = boolean(v);
        else if (!kindProperty(o, e, prop, v))
            fail(QStringLiteral("a %1 has no property %2").arg(ElementKindName(e->kind()), prop));
    }

    // Returns false for a property the kind does not have, so that setProperty can report it with
    // the kind's name.
    bool kindProperty(Open& o, TRaveComponent* e, const QString& prop, const QString& v) {
        auto is = [&prop](const char* name) { return prop.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
        switch (e->kind()) {
        case ElementKind::Page: {
            auto* p = static_cast<TRavePage*>(e);
            if (is("PageWidth"))
                p->PageWidth = number(v, "PageWidth");
            else if (is("PageHeight"))
                p->PageHeight = number(v, "PageHeight");
            else if (is("PaperSize"))
                p->PaperSize = wholeNumber(v, "PaperSize");
            else if (is("WasteFit"))
                p->WasteFit = boolean(v);
            else
                return false;
            return true;
        }
        // Regions have only the common position, size and visibility properties.
        case ElementKind::Region:
            return false;
        case ElementKind::Band:
        case ElementKind::DataBand: {
            // The BandStyle. prefix is accepted as an alias for PrintLoc and PrintOcc; the writer
            // uses the short names. A ControllerBand must name a DataBand, and DataView is
            // accepted only on a DataBand.
            auto* b = static_cast<TRaveBand*>(e);
            if (is("PrintLoc") || is("BandStyle.PrintLoc"))
                b->BandStyle.PrintLoc = set(v, kPrintLocNames);
            else if (is("PrintOcc") || is("BandStyle.PrintOcc"))
                b->BandStyle.PrintOcc = set(v, kPrintOccNames);
            else if (is("ControllerBand"))
                reference(o.report, v, &b->ControllerBand, ElementKind::DataBand, ElementKind::DataBand);
            else if (is("GroupDataView"))
                viewReference(v, &b->GroupDataView);
            else if (is("GroupKey"))
                b->GroupKey = text(v);
            else if (is("DataView") && e->kind() == ElementKind::DataBand)
                viewReference(v, &static_cast<TRaveDataBand*>(e)->DataView);
            else
                return false;
            return true;
        }
        case ElementKind::Text:
        case ElementKind::DataText:
        case ElementKind::CalcText: {
            auto* t = static_cast<TRaveTextBase*>(e);
            // FontJustify and Font are shared by all three text kinds; the rest depends on the
            // exact kind.
            if (is("FontJustify")) {
                t->FontJustify = choice(v, kJustifyNames);
                return true;
            }
            if (is("Font")) {
                t->Font = font(v);
                return true;
            }
            if (e->kind() == ElementKind::Text) {
                if (!is("Text"))
                    return false;
                static_cast<TRaveText*>(e)->Text = text(v);
                return true;
            }
            if (e->kind() == ElementKind::DataText) {
                auto* d = static_cast<TRaveDataText*>(e);
                if (is("DataView"))
                    viewReference(v, &d->DataView);
                else if (is("DataField"))
                    d->DataField = text(v);
                else if (is("DisplayFormat"))
                    d->DisplayFormat = text(v);
                else
                    return false;
                return true;
            }
            // Only CalcText is left here. Its Controller may name a DataBand or a plain Band of
            // the same report.
            auto* c = static_cast<TRaveCalcText*>(e);
            if (is("DataView"))
                viewReference(v, &c->DataView);
            else if (is("DataField"))
                c->DataField = text(v);
            else if (is("DisplayFormat"))
                c->DisplayFormat = text(v);
            else if (is("Controller"))
                reference(o.report, v, &c->Controller, ElementKind::DataBand, ElementKind::Band);
            else
                return false;
            return true;
        }
        case ElementKind::HLine: {
            // LineWidthType is kept as an int after its whole-number rule check.
            auto* l = static_cast<TRaveHLine*>(e);
            if (is("LineStyle"))
                l->LineStyle = choice(v, kLineStyleNames);
            else if (is("LineWidth"))
                l->LineWidth = number(v, "LineWidth");
            else if (is("LineWidthType"))
                l->LineWidthType = wholeNumber(v, "LineWidthType");
            else
                return false;
            return true;
        }
        case ElementKind::Bitmap:
            if (!is("FileLink"))
                return false;
            static_cast<TRaveBitmap*>(e)->FileLink = text(v);
            return true;
        }
        // Reached only for a kind that no case above handles.
        return false;
    }

    // The project the file is read into; reports and data views are added to it while reading.
    TRvProject& project_;
    QString source_;
    int line_ = 0;
    // Entries still open, innermost last; it must be empty when the file ends.
    std::vector<Open> stack_;
    // Resolves references once all lines are read; each entry captures the line that made it.
    std::vector<std::function<void()>> fixups_;
    QString activeName_;
};

// Writing ------------------------------------------------------------------------------------------------

QString SetText(int bits, const NamedBit* names, size_t count) {
    // Collects the names of the set bits and, in known, every bit that the table can name.
    QStringList words;
    int known = 0;
    for (size_t i = 0; i < count; ++i) {
        if (bits & names[i].bit)
            words << QLatin1String(names[i].name);
        known |= names[i].bit;
    }
    // A bit without a name would be lost if only words were written, so the whole mask is written
    // as a number, which set() also accepts.
    if (bits & ~known)
        return QString::number(bits);
    // Zero is written as "0", because an empty value would not be a clear property line.
    return words.isEmpty() ? QStringLiteral("0") : words.join(QStringLiteral(", "));
}

template <size_t N> QString SetText(int bits, const NamedBit (&names)[N]) {
    return SetText(bits, names, N);
}

// Writes the name of a choice value, or the number when the table has no name for it; choice()
// reads both.
template <size_t N> QString ChoiceText(int value, const NamedBit (&names)[N]) {
    for (const NamedBit& nb : names)
        if (nb.bit == value)
            return QLatin1String(nb.name);
    return QString::number(value);
}

// The writer refuses what the reader would refuse, so that a saved layout always opens again.
[[noreturn]] void CannotWrite(const QString& why) {
    // Throws before any text is returned, so SaveLayoutText yields either a whole layout or
    // nothing.
    throw ReportError(QStringLiteral("The report layout cannot be written: %1").arg(why));
}

// Checks that a name is one that IsLayoutName accepts, because the reader refuses any other.
void CheckName(const QString& kind, const QString& name) {
    if (!IsLayoutName(name))
        CannotWrite(
            QStringLiteral("the %1 name \"%2\" is not one word without blanks, points or \"=\"").arg(kind, name));
}

// Applies the same rule the reader applies to this property. The message names the element kind
// and name so the offending element can be found.
void CheckNumber(const TRaveComponent* e, const char* rule, double v) {
    const QString problem = NumberProblem(RuleFor(rule), v);
    if (!problem.isEmpty())
        CannotWrite(QStringLiteral("%1 %2: %3 (%4)").arg(ElementKindName(e->kind()), e->Name, problem, Number(v)));
}

// Writes one element line, its properties, all its children one level deeper, and its "end". Each
// property is checked against the reader's rules first.
void WriteElement(const TRaveComponent* e, int depth, QStringList& out) {
    CheckName(ElementKindName(e->kind()), e->Name);
    // Two blanks per level for the element line, and two more for its properties. The reader trims
    // lines, so the indentation is only for people.
    const QString pad(depth * 2, QLatin1Char(' '));
    const QString in = pad + QStringLiteral("  ");
    out << pad + ElementKindName(e->kind()) + QLatin1Char(' ') + e->Name;
    // A freshly made element of the same kind gives the default values. The reader starts from
    // such an element as well, so position and size properties left out because they equal the
    // default read back the same.
    const auto fresh = MakeElement(e->kind());
    auto prop = [&](const char* name, const QString& value) {
        out << in + QLatin1String(name) + QStringLiteral(" = ") + value;
    };
    // Checks every value, written or not, so that no value the reader would refuse slips through
    // as a default.
    auto num = [&](const char* name, double v, double def) {
        CheckNumber(e, name, v);
        if (v != def)
            prop(name, Number(v));
    };
    // For pages only the page size, paper and WasteFit are written; their Left, Top, Width and
    // Height are not written at all.
    if (e->kind() == ElementKind::Page) {
        const auto* p = static_cast<const TRavePage*>(e);
        CheckNumber(e, "PageWidth", p->PageWidth);
        CheckNumber(e, "PageHeight", p->PageHeight);
        CheckNumber(e, "PaperSize", p->PaperSize);
        prop("PageWidth", Number(p->PageWidth));
        prop("PageHeight", Number(p->PageHeight));
        if (p->PaperSize != 0)
            prop("PaperSize", QString::number(p->PaperSize));
        if (p->WasteFit)
            prop("WasteFit", QStringLiteral("true"));
    } else {
        num("Left", e->Left, fresh->Left);
        num("Top", e->Top, fresh->Top);
        num("Width", e->Width, fresh->Width);
        num("Height", e->Height, fresh->Height);
    }
    if (!e->Visible)
        prop("Visible", QStringLiteral("false"));
    // PrintLoc 0 and PrintOcc First are left out as the values a band starts with; references are
    // written by the name of the target.
    if (e->isBand()) {
        const auto* b = static_cast<const TRaveBand*>(e);
        if (b->BandStyle.PrintLoc != 0)
            prop("PrintLoc", SetText(b->BandStyle.PrintLoc, kPrintLocNames));
        if (b->BandStyle.PrintOcc != PrintOcc::First)
            prop("PrintOcc", SetText(b->BandStyle.PrintOcc, kPrintOccNames));
        if (b->ControllerBand)
            prop("ControllerBand", b->ControllerBand->Name);
        if (b->GroupDataView)
            prop("GroupDataView", b->GroupDataView->Name);
        if (!b->GroupKey.isEmpty())
            prop("GroupKey", Quote(b->GroupKey));
        if (e->kind() == ElementKind::DataBand) {
            const auto* d = static_cast<const TRaveDataBand*>(e);
            if (d->DataView)
                prop("DataView", d->DataView->Name);
        }
    }
    // The view, field, format and controller are gathered from whichever text kind this is, so
    // that each is written once below.
    if (e->isText()) {
        const auto* t = static_cast<const TRaveTextBase*>(e);
        if (e->kind() == ElementKind::Text)
            prop("Text", Quote(static_cast<const TRaveText*>(e)->Text));
        const TRaveDataView* view = nullptr;
        QString field, format;
        const TRaveComponent* controller = nullptr;
        if (e->kind() == ElementKind::DataText) {
            const auto* d = static_cast<const TRaveDataText*>(e);
            view = d->DataView;
            field = d->DataField;
            format = d->DisplayFormat;
        } else if (e->kind() == ElementKind::CalcText) {
            const auto* c = static_cast<const TRaveCalcText*>(e);
            view = c->DataView;
            field = c->DataField;
            format = c->DisplayFormat;
            controller = c->Controller;
        }
        if (controller)
            prop("Controller", controller->Name);
        if (view)
            prop("DataView", view->Name);
        // DataField is written even when empty, as "", which text() reads back as an empty string.
        if (e->kind() != ElementKind::Text)
            prop("DataField", Quote(field));
        if (!format.isEmpty())
            prop("DisplayFormat", Quote(format));
        // FontJustify and Font are always written, so the reader never depends on their defaults.
        prop("FontJustify", ChoiceText(t->FontJustify, kJustifyNames));
        CheckNumber(e, "Font size", t->Font.Size);
        QString font = Quote(t->Font.Name) + QStringLiteral(", ") + Number(t->Font.Size);
        // The commas that SetText puts between words are removed, because the font line uses
        // commas between name, size and style; set() splits the style words at blanks.
        if (t->Font.Style)
            font += QStringLiteral(", ") + SetText(t->Font.Style, kFontStyleNames).replace(QLatin1Char(','), QString());
        prop("Font", font);
    }
    // LineWidth is always written; LineStyle and LineWidthType only when they differ from solid
    // and 0.
    if (e->kind() == ElementKind::HLine) {
        const auto* l = static_cast<const TRaveHLine*>(e);
        CheckNumber(e, "LineWidth", l->LineWidth);
        CheckNumber(e, "LineWidthType", l->LineWidthType);
        if (l->LineStyle != LineSolid)
            prop("LineStyle", ChoiceText(l->LineStyle, kLineStyleNames));
        prop("LineWidth", Number(l->LineWidth));
        if (l->LineWidthType != 0)
            prop("LineWidthType", QString::number(l->LineWidthType));
    }
    if (e->kind() == ElementKind::Bitmap)
        prop("FileLink", Quote(static_cast<const TRaveBitmap*>(e)->FileLink));
    // Children are written in the order children() gives them, which is the order the reader adds
    // them back.
    for (auto& c : e->children())
        WriteElement(c.get(), depth + 1, out);
    out << pad + QStringLiteral("end");
}

} // namespace

// DiscardLayout is called before reading, and again before rethrowing if reading throws.
void LoadLayoutText(const QString& text, TRvProject& project, const QString& sourceName) {
    project.DiscardLayout();
    try {
        Reader(project, sourceName).read(text);
    } catch (...) {
        project.DiscardLayout();
        throw;
    }
}

// Read errors are reported with the path. The bytes are decoded by DecodeTextFile, and the path
// becomes the prefix of parse error messages.
void LoadLayoutFile(const QString& path, TRvProject& project) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("The report file %1 cannot be read: %2").arg(path, file.errorString()));
    LoadLayoutText(DecodeTextFile(file.readAll()), project, path);
}

// Writes the header, then ActiveReport when it is needed, then every data view, then every report
// with its pages. Data views and reports stand at the top level, as the reader requires.
QString SaveLayoutText(const TRvProject& project) {
    QStringList out;
    out << QLatin1String(kLayoutFileHeader);
    // Left out when the active report is the first one, because the reader makes the first report
    // active by default.
    if (project.ActiveReport && project.reports().size() > 1 && project.ActiveReport != project.reports().front().get())
        out << QStringLiteral("ActiveReport = ") + project.ActiveReport->Name;
    for (auto& v : project.dataViews()) {
        CheckName(QStringLiteral("dataview"), v->Name);
        out << QStringLiteral("dataview ") + v->Name;
        if (!v->ConnectionName.isEmpty())
            out << QStringLiteral("  Connection = ") + Quote(v->ConnectionName);
        // The list is checked as a whole before the line is written, so a bad field name stops the
        // save.
        if (!v->fields.isEmpty()) {
            // The reader splits them at commas and skips empty ones.
            for (const QString& f : v->fields)
                if (f.isEmpty() || f.contains(QLatin1Char(',')))
                    CannotWrite(QStringLiteral("the data view %1 has a field named \"%2\"").arg(v->Name, f));
            // Joined with bare commas, which text() keeps inside the quotes and the reader then
            // splits.
            out << QStringLiteral("  Fields = ") + Quote(v->fields.join(QLatin1Char(',')));
        }
        out << QStringLiteral("end");
    }
    for (auto& r : project.reports()) {
        CheckName(QStringLiteral("report"), r->Name);
        out << QStringLiteral("report ") + r->Name;
        // Pages start at depth 1 so that they are indented under their report.
        for (auto& p : r->pages())
            WriteElement(p.get(), 1, out);
        out << QStringLiteral("end");
    }
    // The result ends with a line break after the last "end".
    return out.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// The text is saved as UTF-8 through WriteReportFile.
void SaveLayoutFile(const TRvProject& project, const QString& path) {
    WriteReportFile(path, SaveLayoutText(project).toUtf8());
}

} // namespace merleg
