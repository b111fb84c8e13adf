// Opening the user manual: in the desktop's PDF viewer when there is one, otherwise in the program's own.
#pragma once

#include <QString>
#include <QUrl>
#include <functional>

class QWidget;

namespace merleg {

// How a document reaches the desktop's viewer; tests put their own in place.
struct DocumentLauncher {
    // True when the desktop has a program for PDF documents.
    std::function<bool()> pdfViewerRegistered;
    // Hands the document to that program; false when it cannot be started.
    std::function<bool(const QUrl&)> open;
};

// The desktop's: the default application of application/pdf (xdg-mime) and QDesktopServices.
DocumentLauncher DesktopLauncher();
// Replaces the launcher (an empty one restores the desktop's).
void SetDocumentLauncher(DocumentLauncher launcher);

enum class ManualOpened { External, Internal, Missing, Unreadable };

// Opens the manual at path for the operator over parent. A missing or unreadable file is told in a message
// that names the file, never only on standard error.
ManualOpened OpenUserManual(QWidget* parent, const QString& path);

} // namespace merleg
