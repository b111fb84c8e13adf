// The list page's printouts: the traffic list ("forgalom"), the drying list ("szárítás") and the
// user-defined lists of the "egyéb" menu, each of the rows the list currently shows.
#pragma once

#include <QString>
#include <memory>

namespace merleg {

class ReportSystem;
class Tfmerlegmain;

class ListPrinting {
public:
    explicit ListPrinting(Tfmerlegmain& main);
    ~ListPrinting();

    void btnvprintClick();
    void btnvprint2Click();
    // A user-list item of the "egyéb" menu: its object name is "mnuol" and the list key.
    void btnvprintmylistClick(const QString& itemName, const QString& caption);

    // Tests put their own stand-in for the preview window here.
    ReportSystem& reports();

private:
    struct Parts;
    enum class Kind { Defined, Drying };
    void print(Kind kind, const QString& key, const QString& name, const QString& title);
    QString listType() const;

    Tfmerlegmain& main_;
    std::unique_ptr<Parts> parts_;
};

} // namespace merleg
