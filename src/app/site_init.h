// Creating a new site: "merleg /P:DIR /INIT" makes whatever is missing and never overwrites anything.
#pragma once

#include <QString>

namespace merleg {

class StartupReporter;

// Creates DIR/vkp.ini with the default settings (datdir = DIR), vk.dat beside the program from its
// template, and the two databases at the local paths vkp.ini names, each with its upgrade script applied
// from the pristine copy in the program's setup folder. Reports each created thing through the reporter.
// Returns false (after reporting the error) when something could not be created.
bool InitSite(const QString& siteFolder, const QString& programFolder, StartupReporter& reporter);

// The default workstation settings of a new site.
QString DefaultSettingsText(const QString& siteFolder);

} // namespace merleg
