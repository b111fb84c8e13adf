// The main window's printing of one ticket or its delivery note: the report project, the preview window and
// the printers, kept for the whole run.
#pragma once

#include <QString>
#include <memory>

namespace merleg {

class ReportSystem;
class TRvProject;
class Tfmerlegmain;

class TicketPrinting {
public:
    explicit TicketPrinting(Tfmerlegmain& main);
    ~TicketPrinting();
    // Prints ticket id with kind "prt.merlegjegy" or "prt.szallito" through the preview; a database or report
    // error is shown to the operator. False when nothing was printed.
    bool print(int id, const QString& kind);
    // Tests put their own stand-in for the preview window here.
    ReportSystem& reports();
    // The report project of these runs; the main window's other layout printouts share it and the preview.
    TRvProject& project();

private:
    struct Parts;
    Tfmerlegmain& main_;
    std::unique_ptr<Parts> parts_;
};

} // namespace merleg
