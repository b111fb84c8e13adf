// A complete site (vkp.ini and both databases made from the project's scripts) in a temporary folder.
#pragma once

#include "app/startup_reporter.h"
#include "support/temp_database.h"

#include <QString>
#include <QStringList>

namespace merleg::test {

// Remembers what a start-up would have shown to a person.
class RecordingReporter : public StartupReporter {
public:
    void showError(const QString& caption, const QString& text) override { errors << caption + ": " + text; }
    void showMessage(const QString& text) override { messages << text; }
    void progress(const QString& text) override { steps << text; }
    QStringList errors;
    QStringList messages;
    QStringList steps;
};

// Creating a site takes about half a second; the first one of a test program is kept as a template (in the
// build folder, shared by the program's processes) and copied for every later site.
class TestSite {
public:
    TestSite();
    QString folder() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.file(name); }
    QString settingsPath() const { return dir_.file(QStringLiteral("vkp.ini")); }
    QString weighingDatabase() const { return dir_.file(QStringLiteral("merleg.fdb")); }
    QString systemDatabase() const { return dir_.file(QStringLiteral("vk.fdb")); }
    // A program folder of the site's own: vk.dat, and no upgrade inputs until a test puts some there.
    QString programFolder() const { return program_.path(); }
    QString programFile(const QString& name) const { return program_.file(name); }
    // Sets a key of vkp.ini.
    void setSetting(const QString& section, const QString& key, const QString& value) const;

private:
    TempDir dir_;
    TempDir program_;
};

} // namespace merleg::test
