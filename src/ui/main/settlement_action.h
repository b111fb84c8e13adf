// The list page's "elszámolás": gathers the listed intake tickets of one partner and one article and opens
// the settlement sheet, which prints through the main window's report project and preview.
#pragma once

#include <QObject>

namespace merleg {

class ReportSystem;
class Tfmerlegmain;
class TFrmElszlap;

class SettlementSheetAction : public QObject {
    Q_OBJECT
public:
    // Connects itself to the main window's btnelsz.
    explicit SettlementSheetAction(Tfmerlegmain& main);
    ~SettlementSheetAction() override;

    // btnelsz: the inactivity timer rests while the sheet is open. False when the list cannot be settled.
    bool btnelszClick();
    // The report system of the runs (the main window's); tests put their stand-in for the preview here.
    ReportSystem& reports();

signals:
    // The sheet is about to be shown modally (tests type into it from here).
    void sheetOpened(TFrmElszlap* sheet);

private:
    Tfmerlegmain& main_;
};

} // namespace merleg
