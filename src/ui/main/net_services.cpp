// The main window's connections to other programs: the quality-data TCP server and the weight's second port.
#include "app/data_module.h"
#include "base/program_logs.h"
#include "config/message_table.h"
#include "scale/qt_serial_port.h"
#include "scale/quality_request.h"
#include "scale/quality_server.h"
#include "scale/scale_module.h"
#include "scale/scale_simulator_port.h"
#include "ui/main/main_window.h"
#include "weighing/drying_calculation.h"

#include <QMessageBox>

namespace merleg {

// Starts the window's links to other programs from the settings and sends their messages on. With
// a scale, a second port is opened on it, and its setup warnings appear in a message box. Only
// when the quality-server settings are on, a request handler is built from the scale's reading,
// the article drying data of the weighing database and the pre-screening percent, and a TCP server
// listens with it. That server writes its log lines into the scale's log. A failed listen is
// logged, shown in the status bar and leaves qualityServer() null. The handler's messages go
// through ShowNetMessage: to the memo set by SetMessageMemo, or else to the status bar.
void Tfmerlegmain::startNetServices() {
    // Without a data module there are no settings, so neither service starts.
    if (!data_)
        return;
    const IniFile& ini = data_->settings();

    if (scale_) {
        comSim_ = std::make_unique<ScaleSimulatorPort>(*scale_, scale_->clock(), std::make_unique<QtSerialPort>());
        comSim_->Setup(ini, [this](const QString& text) { QMessageBox::warning(this, windowTitle(), text); });
    }

    const QualityServerSettings net = QualityServerSettings::Load(ini);
    if (!net.on)
        return;
    articleDrying_ = std::make_unique<DatabaseArticleDrying>(data_->dbmerleg());
    QualityRequestHandler::Context context;
    context.prefix = net.prefix;
    Tserial* scale = scale_;
    // Without a scale there is never a weight to give.
    context.reading = [scale] { return scale ? ReadingOf(*scale) : ScaleReading{}; };
    context.articles = articleDrying_.get();
    context.preScreeningPercent = DryingSettings::FromParams().preScreeningPercent;
    context.message = [this](const QString& text) { ShowNetMessage(text); };
    requestHandler_ = std::make_unique<QualityRequestHandler>(std::move(context));
    qualityServer_ = std::make_unique<QualityServer>(clock_, *requestHandler_);
    // The log lambda holds a copy of the scale pointer, so a window without a scale logs nothing.
    qualityServer_->log = [scale](const QString& text) {
        if (scale && scale->Logging())
            scale->LogLine(QStringLiteral("NET(") + scale->LogStamp(false) + QStringLiteral(")=") + text);
    };
    QString error;
    if (!qualityServer_->Listen(net.port, net.address, &error)) {
        WriteErrorLog(QStringLiteral("TCP port %1: %2").arg(net.port).arg(error), QStringLiteral("ETcpOpen"),
                      QStringLiteral("Tfmerlegmain"));
        setStatusText(Message(QStringLiteral("sys.tcpopenerror")));
        // Dropping the server makes qualityServer() return null whenever nothing listens.
        qualityServer_.reset();
    }
}

void Tfmerlegmain::SetMessageMemo(std::function<void(const QString&)> sink) {
    messageMemo_ = std::move(sink);
}

void Tfmerlegmain::ShowNetMessage(const QString& text) {
    if (messageMemo_)
        messageMemo_(text);
    else
        setStatusText(text);
    // A message that arrives while the list is idle and its timer runs triggers the refresh at
    // once instead of waiting for the next tick.
    if (Idle() && refreshTimerActive())
        TetlensegTimer();
}

} // namespace merleg
