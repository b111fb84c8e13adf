// PrintProject: the common print procedure of layout-file reports.
#include "reports/print_project.h"

#include "base/clock.h"
#include "base/program_logs.h"
#include "base/text_utils.h"
#include "config/delphi_format.h"
#include "config/message_table.h"
#include "config/param_store.h"
#include "reports/report_project.h"
#include "reports/report_system.h"

#include <QDir>
#include <algorithm>

namespace merleg {

// Forwards to the parameter store together with the system database statement this writer was
// built with.
void DatabaseParameterWriter::SetParameter(const QString& key, const QString& value, const QString& def) {
    store_.SetParameter(sql_, key, value, def);
}

QString ProjectFilePath(const PrintEnvironment& env, int mode, const QString& key, const QString& defaultProject) {
    const QDir folder(env.programFolder);
    // Mode 2 ignores the key's stored project name. The list prints with rvlista.rav, or with
    // rvlista-portrait.rav when isPortraitList is set and returns true for the key.
    if (mode == 2) {
        const bool portrait = env.isPortraitList && env.isPortraitList(key);
        return folder.filePath(QStringLiteral("rvlista") + (portrait ? QStringLiteral("-portrait") : QString()) +
                               QStringLiteral(".rav"));
    }
    // Other modes read the project name from parameter key, falling back to defaultProject, and
    // add the extension: a value of jegy gives jegy.rav in the program folder.
    return folder.filePath(env.params.GetParam(key, defaultProject) + QStringLiteral(".rav"));
}

void SetStdRVParams(TRvProject& project, const QDateTime& now) {
    project.SetParam(QStringLiteral("keszult"), FormatText(Message(QStringLiteral("l.keszult")),
                                                           {now.toString(QStringLiteral("yyyy-MM-dd hh:mm"))}));
}

void PrintProject(PrintEnvironment& env, int mode, const QString& key, const QString& title,
                  const QString& defaultProject) {
    WritePrintLog(QStringLiteral("fn.PrintProject(var: %1, def: %2, title:%3)").arg(key, defaultProject, title));
    TRvProject& project = env.project;
    ReportSystem& system = env.system;
    const QString path = ProjectFilePath(env, mode, key, defaultProject);

    const QString stored = env.params.GetParam(QStringLiteral("sys.ravepreview"), QLatin1String(kRavePreviewDefault));
    // The stored value holds the preview's width, height and zoom as fields 1, 2 and 3 separated
    // by '|', as in kRavePreviewDefault.
    system.PreviewWidth = StrToIntDigits(FieldN(1, QLatin1Char('|'), stored));
    system.PreviewHeight = StrToIntDigits(FieldN(2, QLatin1Char('|'), stored));
    system.PreviewZoom = StrToIntDigits(FieldN(3, QLatin1Char('|'), stored));
    WritePrintLog(QStringLiteral("fn.PrintProject/saveprop=%1 ok").arg(stored));

    // Only mode 0 reads a stored copy count; every other mode starts at one copy.
    int copiesRead = 1;
    if (mode == 0)
        copiesRead = StrToIntDigits(env.params.GetParam(QStringLiteral("sys.merlegjegy.copies"), QStringLiteral("1")));
    // The preview offers 1 to 1000 copies; a stored value outside that is corrected when the run ends.
    system.Copies = std::clamp(copiesRead, 1, 1000);
    WritePrintLog(QStringLiteral("fn.PrintProject/copies=%1 ok").arg(copiesRead));

    const QDateTime now = env.clock.now();
    system.PreviewTitle = title;
    // The job title adds the start time to the title in parentheses, with a hyphen between hour
    // and minute.
    system.JobTitle =
        title + QStringLiteral(" (") + now.toString(QStringLiteral("yyyy-MM-dd hh-mm")) + QLatin1Char(')');

    SetStdRVParams(project, now);
    WritePrintLog(QStringLiteral("fn.PrintProject/SetStdRVParams ok"));

    // Whatever fails, the project does not keep this run's layout and parameters for the next one.
    try {
        project.ProjectFile = path;
        project.Open();
        WritePrintLog(QStringLiteral("fn.PrintProject/Open ok"));

        // The adjustments are optional; without them the layout runs as the file defines it.
        if (env.RaveProjectBeallitasok)
            env.RaveProjectBeallitasok(project, mode, key);
        WritePrintLog(QStringLiteral("fn.PrintProject/RaveProjectBeallitasok ok"));

        project.Execute(system);
        WritePrintLog(QStringLiteral("fn.PrintProject/Execute ok"));
    } catch (...) {
        project.Close();
        throw;
    }

    // This is reached only when the run succeeded, so a failed run stores nothing. The zoom is
    // rounded half to even, and the parameter is written only when the text differs from what was
    // read.
    const QString left = QStringLiteral("%1|%2|%3")
                             .arg(system.PreviewWidth)
                             .arg(system.PreviewHeight)
                             .arg(RoundHalfEven(system.PreviewZoom));
    if (left != stored)
        env.writer.SetParameter(QStringLiteral("sys.ravepreview"), left, QLatin1String(kRavePreviewDefault));
    // The comparison is with the unclamped value: a stored 5000 runs as 1000 copies and, if left
    // at that, 1000 is written back. A stored 3 left unchanged writes nothing.
    if (mode == 0 && system.Copies != copiesRead)
        env.writer.SetParameter(QStringLiteral("sys.merlegjegy.copies"), QString::number(system.Copies),
                                QStringLiteral("1"));

    project.Close();
    WritePrintLog(QStringLiteral("fn.PrintProject/Close ok"));
}

} // namespace merleg
