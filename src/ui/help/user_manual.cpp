// Opening the user manual: in the desktop's PDF viewer when there is one, otherwise in the program's own.
#include "ui/help/user_manual.h"

#include "base/program_logs.h"
#include "base/text_utils.h"
#include "config/delphi_format.h"
#include "config/message_table.h"
#include "ui/help/pdf_viewer.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>

namespace merleg {
namespace {

DocumentLauncher& launcher() {
    static DocumentLauncher l = DesktopLauncher();
    return l;
}

// A desktop without a PDF program still "opens" the file: xdg-open starts, fails and says so only on its
// standard error. Asking for the default application first tells the two apart.
bool DesktopHasPdfViewer() {
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    return true;
#else
    QProcess query;
    query.start(QStringLiteral("xdg-mime"),
                {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("application/pdf")});
    if (!query.waitForStarted(2000))
        return false;
    if (!query.waitForFinished(3000)) {
        query.kill();
        query.waitForFinished(1000);
        return false;
    }
    return query.exitCode() == 0 && !query.readAllStandardOutput().trimmed().isEmpty();
#endif
}

void Tell(QWidget* parent, const QString& text) {
    QMessageBox::warning(parent, Message(QStringLiteral("fpdfview.caption")), BarsToLines(text));
}

} // namespace

DocumentLauncher DesktopLauncher() {
    DocumentLauncher l;
    l.pdfViewerRegistered = DesktopHasPdfViewer;
    l.open = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    return l;
}

void SetDocumentLauncher(DocumentLauncher l) {
    launcher() = l.open && l.pdfViewerRegistered ? std::move(l) : DesktopLauncher();
}

ManualOpened OpenUserManual(QWidget* parent, const QString& path) {
    const QString shown = QDir::toNativeSeparators(path);
    if (!QFileInfo(path).isFile()) {
        Tell(parent, FormatText(Message(QStringLiteral("kezikonyv.nincs")), {shown}));
        return ManualOpened::Missing;
    }
    const DocumentLauncher& l = launcher();
    if (l.pdfViewerRegistered() && l.open(QUrl::fromLocalFile(path)))
        return ManualOpened::External;
    const QString error = ShowPdf(parent, path);
    if (error.isEmpty())
        return ManualOpened::Internal;
    WriteErrorLog(shown + QStringLiteral(": ") + error, QStringLiteral("ManualError"),
                  QStringLiteral("OpenUserManual"));
    Tell(parent, FormatText(Message(QStringLiteral("kezikonyv.hibas")), {shown, error}));
    return ManualOpened::Unreadable;
}

} // namespace merleg
