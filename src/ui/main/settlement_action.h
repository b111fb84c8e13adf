// The list page's "elszámolás": gathers the listed intake tickets of one partner and one article and opens
// the settlement sheet, which prints through a report project of its own.
#pragma once

#include <QObject>
#include <memory>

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
    // Tests put their own stand-in for the preview window here.
    ReportSystem& reports();

signals:
    // The sheet is about to be shown modally (tests type into it from here).
    void sheetOpened(TFrmElszlap* sheet);

private:
    struct Parts;
    Tfmerlegmain& main_;
    std::unique_ptr<Parts> parts_;
};

} // namespace merleg
