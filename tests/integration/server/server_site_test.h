// The fixture of the tests of a site on a server of the tests' own: the server started, a site whose vkp.ini
// names both databases through it; skipped with the reason when the server package is missing.
#pragma once

#include "app/data_module.h"
#include "base/clock.h"
#include "base/command_line.h"
#include "base/ini_file.h"
#include "support/firebird_server.h"
#include "support/site_fixture.h"
#include "weighing/ticket.h"

#include <gtest/gtest.h>
#include <memory>

namespace merleg::test {

class ServerSiteTest : public ::testing::Test {
protected:
    void SetUp() override {
        const QString missing = FirebirdServer::missingReason();
        if (!missing.isEmpty())
            GTEST_SKIP() << missing.toStdString();
        server = std::make_unique<FirebirdServer>();
        server->start();
        MoveSiteToServer(site, *server);
    }

    // Opens the site as a workstation does, its vk.log in tempFolder.
    std::unique_ptr<TData> openWorkstation(const QString& tempFolder) {
        auto data = std::make_unique<TData>(
            site.programFolder(), CommandLine({"/P:" + site.folder(), "/TMP:" + tempFolder}), reporter, clock);
        data->Open(IniFile::load(site.settingsPath()), site.settingsPath());
        return data;
    }

    // An open ticket, weighed in and out, saved as the ticket window saves one; returns its id.
    static int saveOpen(fb::Statement& sql, const QString& plate) {
        Tmerlegjegy t;
        ClearTicket(t, {});
        t.FRSZ = plate;
        t.MNEMTIPUS = QStringLiteral("B");
        t.BTTO = 41000;
        t.TARA = 15000;
        t.NETTO = t.TISZTA = 26000;
        SaveTicket(sql, t);
        return t.MERLEGID;
    }

    std::unique_ptr<FirebirdServer> server;
    TestSite site;
    RecordingReporter reporter;
    ManualClock clock{QDateTime(QDate(2024, 6, 1), QTime(9, 0))};
};

} // namespace merleg::test
