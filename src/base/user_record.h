// TUserRec: the user of the current run.
#pragma once

#include <QString>

namespace merleg {

struct TUserRec {
    QString UserName;
    QString FullName;
    bool LoggedIn = false;
    bool LoginRequired = false;
    bool Admin = false;
    bool OptionsRight = false;
};

} // namespace merleg
