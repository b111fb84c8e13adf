// The report model: pages, regions, bands and the printable elements of a report, in inches and points.
#pragma once

#include <QString>
#include <memory>
#include <stdexcept>
#include <vector>

namespace merleg {

class TRaveDataView;
class TRaveReport;

// Any failure of the report engine: a missing layout file, a malformed layout, a bad expression.
class ReportError : public std::runtime_error {
public:
    explicit ReportError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

// Band print locations, a set stored as a number.
namespace PrintLoc {
inline constexpr int BodyHeader = 1;
inline constexpr int GroupHeader = 2;
inline constexpr int RowHeader = 4;
inline constexpr int Master = 8;
inline constexpr int Detail = 16;
inline constexpr int RowFooter = 32;
inline constexpr int GroupFooter = 64;
inline constexpr int BodyFooter = 128;
} // namespace PrintLoc

// Band print occurrences, a set stored as a number.
namespace PrintOcc {
inline constexpr int First = 1;
inline constexpr int NewPage = 2;
inline constexpr int NewColumn = 4;
} // namespace PrintOcc

// FontJustify values.
enum : int { JustifyCenter = 0, JustifyLeft = 1, JustifyRight = 2, JustifyBlock = 3 };
// Font style set.
enum : int { FontBold = 1, FontItalic = 2 };
// LineStyle values (pen styles).
enum : int { LineSolid = 0, LineDash = 1, LineDotted = 2 };

struct ReportFont {
    QString Name = QStringLiteral("Arial");
    double Size = 10; // points
    int Style = 0;    // FontBold | FontItalic
    bool operator==(const ReportFont&) const = default;
};

struct TBandStyle {
    int PrintLoc = 0;
    int PrintOcc = PrintOcc::First;
};

enum class ElementKind { Page, Region, Band, DataBand, Text, DataText, CalcText, HLine, Bitmap };

QString ElementKindName(ElementKind kind);

// Base of every element. Positions are inches relative to the parent's top-left corner; the parent owns
// its children.
class TRaveComponent {
public:
    explicit TRaveComponent(ElementKind kind) : kind_(kind) {}
    virtual ~TRaveComponent();
    TRaveComponent(const TRaveComponent&) = delete;
    TRaveComponent& operator=(const TRaveComponent&) = delete;

    ElementKind kind() const { return kind_; }
    bool isBand() const { return kind_ == ElementKind::Band || kind_ == ElementKind::DataBand; }
    bool isText() const {
        return kind_ == ElementKind::Text || kind_ == ElementKind::DataText || kind_ == ElementKind::CalcText;
    }
    // Whether an element of this kind may hold one of the given kind.
    bool canHold(ElementKind child) const;

    QString Name;
    double Left = 0;
    double Top = 0;
    double Width = 0;
    double Height = 0;
    bool Visible = true;

    TRaveComponent* parent() const { return parent_; }
    TRaveReport* report() const;
    const std::vector<std::unique_ptr<TRaveComponent>>& children() const { return children_; }
    TRaveComponent* addChild(std::unique_ptr<TRaveComponent> child);
    // Destroys every child and their children, last created first.
    void destroyChildren();
    // This element or a descendant with the name, compared without regard to case; null when none.
    TRaveComponent* findByName(const QString& name);
    // Calls f for this element and every descendant, parents before children.
    template <class F> void forEach(F&& f) {
        f(this);
        for (auto& c : children_)
            c->forEach(f);
    }

protected:
    friend class TRaveReport;
    TRaveComponent* parent_ = nullptr;
    TRaveReport* report_ = nullptr; // set on pages only

private:
    ElementKind kind_;
    std::vector<std::unique_ptr<TRaveComponent>> children_;
};

class TRavePage : public TRaveComponent {
public:
    TRavePage() : TRaveComponent(ElementKind::Page) {}
    double PageWidth = 8.5;
    double PageHeight = 11;
    int PaperSize = 0; // Windows paper code; 0 = custom size
    bool WasteFit = false;
};

class TRaveRegion : public TRaveComponent {
public:
    TRaveRegion() : TRaveComponent(ElementKind::Region) {}
};

class TRaveDataBand;

class TRaveBand : public TRaveComponent {
public:
    TRaveBand() : TRaveBand(ElementKind::Band) {}
    TBandStyle BandStyle;
    TRaveDataBand* ControllerBand = nullptr;
    TRaveDataView* GroupDataView = nullptr;
    QString GroupKey; // expression over the fields of GroupDataView, e.g. f1+f2

protected:
    explicit TRaveBand(ElementKind kind) : TRaveComponent(kind) { Height = 0.2; }
};

class TRaveDataBand : public TRaveBand {
public:
    TRaveDataBand() : TRaveBand(ElementKind::DataBand) {}
    TRaveDataView* DataView = nullptr;
};

// What the three text elements share.
class TRaveTextBase : public TRaveComponent {
public:
    int FontJustify = JustifyLeft;
    ReportFont Font;

protected:
    using TRaveComponent::TRaveComponent;
};

class TRaveText : public TRaveTextBase {
public:
    TRaveText() : TRaveTextBase(ElementKind::Text) {}
    QString Text;
};

class TRaveDataText : public TRaveTextBase {
public:
    TRaveDataText() : TRaveTextBase(ElementKind::DataText) {}
    TRaveDataView* DataView = nullptr;
    QString DataField;     // a field name or an expression (see report_expression.h)
    QString DisplayFormat; // numbers only; empty shows the value as it is
};

class TRaveCalcText : public TRaveTextBase {
public:
    TRaveCalcText() : TRaveTextBase(ElementKind::CalcText) {}
    TRaveComponent* Controller = nullptr; // normally a detail band: each row it prints adds to the sum
    TRaveDataView* DataView = nullptr;
    QString DataField;
    QString DisplayFormat;
};

class TRaveHLine : public TRaveComponent {
public:
    TRaveHLine() : TRaveComponent(ElementKind::HLine) {}
    int LineStyle = LineSolid;
    double LineWidth = 1;  // points
    int LineWidthType = 0; // 0: points (the only unit used)
};

class TRaveBitmap : public TRaveComponent {
public:
    TRaveBitmap() : TRaveComponent(ElementKind::Bitmap) {}
    QString FileLink; // image file; Height 0 keeps the picture's proportions
};

// Makes an element of the kind; the caller gives it a parent.
std::unique_ptr<TRaveComponent> MakeElement(ElementKind kind);

// One report of a project: an ordered list of page layouts, each printed after the other.
class TRaveReport {
public:
    explicit TRaveReport(QString name) : Name(std::move(name)) {}
    ~TRaveReport();
    QString Name;

    TRavePage* addPage(const QString& name);
    const std::vector<std::unique_ptr<TRavePage>>& pages() const { return pages_; }
    // A page, or any element of any page, by its own name; null when none.
    TRaveComponent* findElement(const QString& name) const;

private:
    std::vector<std::unique_ptr<TRavePage>> pages_;
};

} // namespace merleg
