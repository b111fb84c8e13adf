// TRaveMake: lays out a whole report in an empty project at run time (page texts, a region, a detail band
// and further bands with texts, data texts, sums and lines). All sizes are inches.
#pragma once

#include "reports/report_model.h"

#include <QString>
#include <memory>

namespace merleg {

class ReportDataConnection;
class ReportDataSource;
class TRaveDataView;
class TRvProject;
struct PrinterFacts;

struct TRaveMake {
    // Element references; the page owns the elements and the project the connection and view.
    TRaveHLine* Line = nullptr;
    TRavePage* Page = nullptr;
    TRaveRegion* Region = nullptr;
    TRaveText* Text = nullptr;
    TRaveBand* Band = nullptr;
    TRaveDataBand* DetailBand = nullptr;
    ReportDataConnection* DataConnection = nullptr;
    TRaveDataText* DataText = nullptr;
    TRaveDataView* DataView = nullptr;
    TRaveCalcText* CalcText = nullptr;
    double MarginBottom = 0;
    double MarginLeft = 0;
    double MarginRight = 0;
    double MarginTop = 0;
    qint32 FontSize = 0; // points; 0 keeps the engine's default
    QString FontName;    // empty keeps the engine's default
    double CursorX = 0;  // where the next element of the current band goes
    TRvProject* Project = nullptr;

    // Makes the project new and empty with an A4 portrait page; margins from the printer's unprintable
    // edges, never below 0.5 in.
    void Init(TRvProject& project, int paperCode, const PrinterFacts& printer);
    void SetFont(int size, const QString& name);
    // The data connection and view of the report's query; the connection owns the source.
    void BindData(std::unique_ptr<ReportDataSource> source);
    void AddPageText(const QString& name, const QString& text, double top, double left, double width, int justify);
    void AddPageDataText(const QString& name, const QString& field, double width, double left, double top, int justify);
    void AddRegion(const QString& name);
    void AddDetailBand();
    void AddDetailDataText(const QString& name, const QString& field, double width, double left, double top,
                           int justify);
    void AddBand(const QString& name, int printLoc, int printOcc, double height);
    void AddBandText(const QString& name, const QString& text, double width, double left, double top, int justify);
    void AddBandDataText(const QString& name, const QString& field, double width, double left, double top, int justify);
    void AddCalcText(const QString& name, const QString& field, double width, double left, double top, int justify,
                     const QString& displayFormat);
    void AddBandLine(const QString& name, int penStyle, double width, double left, double top, double lineWidth);
    static void AddFontStyle(ReportFont& font, int style, int size, const QString& name);
    // Destroys every element on the page, last created first.
    void FreePage();

private:
    // Clears the references to elements the page owns.
    void forgetPageElements();
    void applyFont(TRaveTextBase* element) const;
    void placeAtCursor(TRaveTextBase* element, double width, double left, double top, int justify);
    TRavePage& page(const char* operation) const;
    TRaveBand& currentBand(const char* operation) const;
};

// The margins Init computes: the unprintable edge in inches, raised to 0.5 when smaller.
double PrinterMarginInches(double pixels, double dpi);

} // namespace merleg
