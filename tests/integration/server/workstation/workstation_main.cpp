// A workstation of a site in a process of its own (see closing_workstation.h).
#include "closing_workstation.h"

#include "data/firebird.h"

#include <QCoreApplication>
#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int rc = 2;
    try {
        QStringList arguments = QCoreApplication::arguments();
        arguments.removeFirst();
        rc = merleg::test::RunClosingWorkstation(merleg::test::WorkstationRunFromArguments(arguments));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
    }
    merleg::fb::ShutdownClient();
    return rc;
}
