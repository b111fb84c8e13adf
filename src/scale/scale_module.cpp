// Tserial, the scale module: owns the indicator's serial port, reads weight frames, takes weighings, drives the
// control lines and keeps the serial log.
#include "scale/scale_module.h"

#include "base/clock.h"
#include "base/ini_file.h"
#include "base/program_logs.h"
#include "base/text_utils.h"
#include "config/delphi_format.h"
#include "config/message_table.h"
#include "config/param_store.h"
#include "scale/port_settings.h"
#include "scale/scale_ui.h"
#include "scale/snapshot_collector.h"

#include <algorithm>

namespace merleg {
namespace {

// Bytes go out as they are; a character that is not a byte cannot be sent and becomes '?'.
QByteArray ToBytes(const QString& text) {
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text)
        out += c.unicode() < 256 ? static_cast<char>(c.unicode()) : '?';
    return out;
}

// Restores a flag when a step leaves, also by an exception.
class FlagGuard {
public:
    explicit FlagGuard(bool& flag) : flag_(flag) { flag_ = true; }
    ~FlagGuard() { flag_ = false; }
    FlagGuard(const FlagGuard&) = delete;
    FlagGuard& operator=(const FlagGuard&) = delete;

private:
    bool& flag_;
};

} // namespace

Tserial::Tserial(Clock& clock, std::unique_ptr<SerialPort> port, QString logFolder)
    : clock_(clock), port_(std::move(port)), logFolder_(std::move(logFolder)), serialTimer_(clock.createTimer()),
      repollTimer_(clock.createTimer()), reconnectTimer_(clock.createTimer()), log_(clock),
      auto_(std::make_unique<AutoWeighing>(*this)) {
    averageWaitMs_ = GetParamInt(QStringLiteral("meres.atlagvar"), 1000);
    repollPauseMs_ = std::max(0, GetParamInt(QStringLiteral("meres.merlegelesujmeres"), 200));
    packetPauseMs_ = GetParamInt(QStringLiteral("meres.csomagido"), 100);

    serialTimer_->onTimeout([this] { serialtimerTimer(); });
    repollTimer_->setSingleShot(true);
    repollTimer_->onTimeout([this] { serialtimerTimer(); });
    reconnectTimer_->setSingleShot(false);
    reconnectTimer_->onTimeout([this] { Reconnect(); });
    port_->onReceive([this] { portRxChar(); });
    port_->onLineChange([this] { SignalChange(); });
    port_->onLost([this](const QString& reason) { PortLost(reason); });
    snapshots_ = std::make_unique<SnapshotCollector>(*this);
}

Tserial::~Tserial() {
    snapshots_.reset();
    serialTimer_->stop();
    repollTimer_->stop();
    reconnectTimer_->stop();
    log_.stop(logFolder_);
    port_->onReceive(nullptr);
    port_->onLineChange(nullptr);
    port_->onLost(nullptr);
    if (port_->isOpen())
        port_->close();
}

void Tserial::LoadSettings(const IniFile& ini, const QString& section) {
    settings_ = LoadScaleSettings(ini, section);
    auto_->Configure(LoadAutoWeighingSettings(ini, section, &settings_.problems));
    for (const QString& problem : std::as_const(settings_.problems)) {
        WriteErrorLog(problem, QStringLiteral("SettingsError"), QStringLiteral("LoadSettings"));
        if (ui_)
            ui_->ShowMessage(problem);
    }
    ApplyPortSettings(*port_, ini, section);
    snapshots_->LoadSettings(ini, section);
    serialTimer_->setSingleShot(false);
    if (settings_.protocol.code == kTestCounter)
        weight_ = 10000;
}

void Tserial::SetWeightLabel(WeightDisplay* label) {
    if (!label) {
        labels_.clear();
        return;
    }
    std::erase(labels_, label);
    labels_.push_back(label);
    RefreshDisplay(false);
}

void Tserial::DetachWeightLabel(WeightDisplay* label) {
    const bool wasShowing = CurrentWeightLabel() == label;
    std::erase(labels_, label);
    // The window before takes the weight back even when nobody activates it again.
    if (wasShowing && !labels_.empty())
        RefreshDisplay(false);
}

bool Tserial::Reconnecting() const {
    return reconnectTimer_->isActive();
}

// --- reading -----------------------------------------------------------------------------------------------

void Tserial::portRxChar() {
    const QByteArray bytes = port_->readWaiting();
    if (bytes.isEmpty())
        return;
    const QString chunk = QString::fromLatin1(bytes);
    const bool logging = log_.isRunning();
    if (logging) {
        rxStamp_ = log_.stamp(false);
        log_.add(QStringLiteral("!RX(") + rxStamp_ + QStringLiteral(")=") + chunk);
    }

    // A pause between two chunks ends whatever came before: it was a broken or foreign packet.
    const qint64 nowMs = clock_.monotonicMs();
    if (hadRx_ && nowMs - lastRxMs_ > packetPauseMs_) {
        FlushPacket();
        skipRemainder_ = false; // after a pause the indicator starts afresh
    }
    hadRx_ = true;
    lastRxMs_ = nowMs;

    buffer_ += chunk;
    const QString& terminator = settings_.protocol.terminator;
    if (skipRemainder_ && !terminator.isEmpty()) {
        const qsizetype end = buffer_.indexOf(terminator);
        if (end >= 0) {
            // The rest of a frame whose beginning went with the previous packet: dropped as a packet of its own.
            const QString after = buffer_.mid(end + terminator.size());
            buffer_.truncate(end + terminator.size());
            FlushPacket();
            buffer_ = after;
            skipRemainder_ = false;
        }
    }
    // A packet that begins with the terminator holds no frame; dropping the empty piece keeps a continuous
    // stream from sticking on it.
    if (!terminator.isEmpty() && !skipRemainder_)
        while (buffer_.startsWith(terminator))
            buffer_.remove(0, terminator.size());
    const int p = terminator.isEmpty() || skipRemainder_ ? 0 : static_cast<int>(buffer_.indexOf(terminator)) + 1;
    if (logging) {
        log_.add(QStringLiteral("!csomag(") + rxStamp_ + QStringLiteral(")=") + buffer_);
        log_.add(QStringLiteral("!p(") + rxStamp_ + QStringLiteral(")=") + QString::number(p));
    }

    if (p <= 1) {
        // No terminator in sight: a stream without one must not grow without bound.
        if (buffer_.size() > kMaxBuffer)
            FlushPacket();
        return;
    }

    const bool parsed = ParseFrame(buffer_.left(p - 1));
    // Whatever followed the terminator goes with the frame; when that was the start of another frame, its
    // remainder must not be read as a whole one.
    const QString tail = buffer_.mid(p - 1 + terminator.size());
    FlushPacket();
    skipRemainder_ = !tail.isEmpty() && !tail.endsWith(terminator);
    if (parsed)
        RefreshDisplay(true);
    if (measuring_) {
        if (parsed && valid_ && stable_) {
            EndMeasurement();
        } else if (!settings_.selfTransmitting) {
            // Ask again soon instead of waiting for the next period, so a settling weight is caught at once.
            repollTimer_->start(repollPauseMs_);
        }
    } else if (parsed && autoStep_) {
        const auto step = autoStep_; // a step may switch automatic weighing off
        step(clock_.now().time());
    }
}

bool Tserial::ParseFrame(const QString& frame) {
    const auto reading = ReadFrame(settings_.protocol, frame, previousWeight_);
    if (!reading) {
        // Two equal weights make a stable one only when nothing broken came between them.
        previousWeight_.reset();
        return false;
    }
    valid_ = true;
    unanswered_ = 0;
    if (reading->hasWeight) {
        weight_ = reading->weight;
        stable_ = reading->stable;
        if (settings_.protocol.code == kD400 || settings_.protocol.code == kMask)
            previousWeight_ = reading->weight;
    }
    if (settings_.selfTransmitting) {
        // The timer is a watchdog here: it fires only after errcon seconds without a frame.
        serialTimer_->stop();
        serialTimer_->start(settings_.errcon * 1000);
    }
    lastFrameTime_ = clock_.now();
    lastFrameMs_ = clock_.monotonicMs();
    return true;
}

void Tserial::FlushPacket() {
    if (log_.isRunning() && !buffer_.isEmpty()) {
        const QString escaped = EscapeForLog(buffer_);
        log_.add(QStringLiteral("RX(") + rxStamp_ + QStringLiteral(")=") + escaped);
        if (OnPacket) {
            const auto handler = OnPacket;
            handler(*this, escaped);
        }
    }
    buffer_.clear();
}

void Tserial::ClearReceiveBuffer() {
    buffer_.clear();
    skipRemainder_ = false;
}

void Tserial::serialtimerTimer() {
    if (inTimerStep_)
        return;
    FlagGuard guard(inTimerStep_);
    if (settings_.selfTransmitting) {
        const bool wasValid = valid_;
        valid_ = false; // the watchdog fired: no frame for errcon seconds
        RefreshDisplay(false);
        if (wasValid)
            ReadingDropped();
    } else if (settings_.protocol.code == kTestCounter) {
        ++weight_;
        valid_ = true;
        stable_ = weight_ % 5 == 0;
        lastFrameMs_ = clock_.monotonicMs();
        RefreshDisplay(true);
        if (measuring_ && stable_ && valid_)
            EndMeasurement();
    } else {
        if (unanswered_ < settings_.errcon)
            ++unanswered_;
        if (unanswered_ >= settings_.errcon) {
            const bool wasValid = valid_;
            valid_ = false;
            RefreshDisplay(false);
            if (wasValid)
                ReadingDropped();
        }
        SendString(settings_.protocol.request);
    }
}

void Tserial::SendString(const QString& text) {
    if (!port_->isOpen())
        return;
    port_->write(ToBytes(text));
    if (log_.isRunning())
        log_.add(QStringLiteral("TX(") + log_.stamp(true) + QStringLiteral(")=") + EscapeForLog(text));
}

void Tserial::RefreshDisplay(bool takeSample) {
    if (WeightDisplay* label = CurrentWeightLabel()) {
        WeightView view;
        view.bold = true;
        view.underline = measuring_;
        view.color = valid_ && stable_ ? kStableWeightColor : kUnstableWeightColor;
        view.text = valid_ ? FormatKg(weight_) : QStringLiteral("- - -");
        // Colour alone does not tell a colour-blind operator whether the weight has settled.
        if (valid_)
            view.sign = stable_ ? kStableSign + QLatin1Char(' ') +
                                      MessageOr(QStringLiteral("suly.stabil"), QStringLiteral("stable"))
                                : kMovingSign + QLatin1Char(' ') +
                                      MessageOr(QStringLiteral("suly.mozog"), QStringLiteral("moving"));
        label->showWeight(view);
    }
    if (measuring_ && takeSample) {
        sampleSum_ += weight_;
        ++sampleCount_;
        average_ = RoundHalfEven(static_cast<double>(sampleSum_) / static_cast<double>(sampleCount_));
        if (dialogShown_ && ui_)
            ui_->SetWeighingDialogValues(QStringLiteral("suly|atlag"),
                                         FormatThousands(weight_) + QLatin1Char('|') + FormatThousands(average_));
    }
}

void Tserial::PortLost(const QString& reason) {
    serialTimer_->stop();
    repollTimer_->stop();
    ClearReceiveBuffer();
    hadRx_ = false;
    ForgetReading();
    ++lossCount_;
    NoteLoss(QStringLiteral("Serial port %1 lost: %2").arg(port_->portName(), reason));
    // An adapter plugged back or an indicator switched on again is found without anyone starting the scale.
    reconnectTimer_->start(kReconnectMs);
    RefreshDisplay(false);
    ReadingDropped();
    if (OnLost) {
        const auto handler = OnLost;
        handler(*this);
    }
}

void Tserial::ForgetReading() {
    valid_ = false;
    stable_ = false;
    weight_ = 0;
    unanswered_ = 0;
    previousWeight_.reset();
    // A measurement running through the loss averages only what arrives after it.
    sampleSum_ = 0;
    sampleCount_ = 0;
    average_ = 0;
    if (measuring_ && dialogShown_ && ui_)
        ui_->SetWeighingDialogValues(QStringLiteral("suly|atlag"), QStringLiteral("0|0"));
}

void Tserial::NoteLoss(const QString& text) {
    if (lost_)
        return;
    lost_ = true;
    WriteErrorLog(text, QStringLiteral("SerialPortLost"), QStringLiteral("Tserial"));
    if (log_.isRunning())
        log_.add(QStringLiteral("LOST(") + log_.stamp(true) + QStringLiteral(")=") + text);
}

void Tserial::NoteBack() {
    reconnectTimer_->stop();
    if (!lost_)
        return;
    lost_ = false;
    const QString text = QStringLiteral("Serial port %1 is open again").arg(port_->portName());
    WriteErrorLog(text, QStringLiteral("SerialPortBack"), QStringLiteral("Tserial"));
    if (log_.isRunning())
        log_.add(QStringLiteral("BACK(") + log_.stamp(true) + QStringLiteral(")=") + text);
}

void Tserial::Reconnect() {
    if (port_->isOpen()) {
        reconnectTimer_->stop();
        return;
    }
    ClearReceiveBuffer();
    hadRx_ = false;
    QString error;
    if (!port_->open(&error))
        return; // still away: tried again at the next tick, without a word
    NoteBack();
    ReadPositionInput(true);
    BeginReading();
    valid_ = false;
    unanswered_ = 0;
    // A weighing waiting for its weight asks at once instead of at the next period.
    if (measuring_ && !settings_.selfTransmitting)
        repollTimer_->start(0);
    if (HasPositionFunction()) {
        try {
            SetMayLeave(mayLeave_);
        } catch (const SerialPortError& e) {
            ReportPortError(QStringLiteral("Reconnect"), QString::fromStdString(e.what()));
        }
    }
    RefreshDisplay(false);
}

// --- starting and stopping -----------------------------------------------------------------------------------

void Tserial::StartScale() {
    const int code = settings_.protocol.code;
    if (code == kNoScale)
        return;
    if (code == kTestCounter) {
        if (settings_.timerMs > 0)
            serialTimer_->start(settings_.timerMs);
        RefreshDisplay(false);
        return;
    }

    if (!port_->isOpen()) {
        QString error;
        ClearReceiveBuffer();
        hadRx_ = false;
        if (port_->open(&error)) {
            NoteBack();
            ReadPositionInput(true);
        } else {
            NoteLoss(QStringLiteral("Serial port %1 cannot be opened: %2").arg(port_->portName(), error));
            // A missing adapter may be plugged in later: it is looked for until the scale is stopped.
            reconnectTimer_->start(kReconnectMs);
            const QString text = FormatText(Message(QStringLiteral("comfoglalt")), {port_->portName()});
            // A window activated again behind the message must not stack a second one on it.
            if (ui_ && !showingPortMessage_) {
                FlagGuard showing(showingPortMessage_);
                ui_->ShowMessage(text);
            }
        }
    }
    if (port_->isOpen()) {
        BeginReading();
        SetLogging(0);
    }
    valid_ = false;
    unanswered_ = 0;
    if (port_->isOpen() && HasPositionFunction()) {
        try {
            SetMayLeave(mayLeave_);
        } catch (const SerialPortError& e) {
            ReportPortError(QStringLiteral("StartScale"), QString::fromStdString(e.what()));
        }
    }
    RefreshDisplay(false);
}

void Tserial::BeginReading() {
    if (!settings_.initString.isEmpty())
        SendString(settings_.initString);
    if (settings_.selfTransmitting)
        serialTimer_->start(settings_.errcon * 1000);
    else if (settings_.timerMs != 0)
        serialTimer_->start(settings_.timerMs);
    auto_->PortOpened();
}

void Tserial::ReadingDropped() {
    auto_->ReadingLost();
}

void Tserial::SetAutoWeighing(bool on, AutoStepHandler handler) {
    auto_->SetAutoWeighing(on, std::move(handler));
    if (on)
        autoStep_ = [this](const QTime&) { AutoWeighingStep(); };
    else
        autoStep_ = nullptr;
}

void Tserial::AutoWeighingStep() {
    auto_->Step(clock_.monotonicMs());
}

void Tserial::StopScale() {
    OnBarrier = nullptr;
    serialTimer_->stop();
    repollTimer_->stop();
    reconnectTimer_->stop();
    const int code = settings_.protocol.code;
    if (code == kNoScale || code == kTestCounter)
        return;
    if (port_->isOpen())
        port_->close();
    SetLogging(0);
}

void Tserial::SetLogging(int mode) {
    const bool running = log_.isRunning();
    if (mode == 2)
        mode = running ? 0 : 1;
    if (running && !log_.stop(logFolder_))
        WriteLog(QStringLiteral("The serial log cannot be written into %1").arg(logFolder_));
    if (mode == 1)
        log_.start(port_->portName(), PortSettingsText(port_->settings()));
}

void Tserial::ReportPortError(const QString& what, const QString& error) {
    WriteErrorLog(error, QStringLiteral("SerialPortError"), what);
}

// --- measuring ---------------------------------------------------------------------------------------------

int Tserial::WaitForSignal(WaitSignal& wait, int limitMs) {
    wait.value = 0;
    wait.waiting = true;
    const qint64 start = clock_.monotonicMs();
    while (wait.value == 0 && clock_.monotonicMs() - start <= limitMs)
        clock_.pumpEvents(1);
    wait.waiting = false;
    return wait.value != 0 ? wait.value : -1;
}

void Tserial::EndMeasurement() {
    measuring_ = false;
    if (firstWait_.waiting)
        firstWait_.value = 1;
    else if (dialogShown_ && ui_)
        ui_->CloseWeighingDialog();
}

int Tserial::MeasureWeight(const QString& text) {
    if (settings_.protocol.code == kNoScale || measuring_ || snapshots_->Busy())
        return 0;
    if (!valid_)
        weight_ = 0;

    WeighingDialogRequest dialog;
    dialog.caption = Message(QStringLiteral("merlegeles"));
    dialog.buttons = Message(QStringLiteral("merlegelesa"));
    dialog.text = text + QLatin1Char(' ') + Message(QStringLiteral("merlegelesatlag1")) +
                  Message(QStringLiteral("merlegelesatlag2"));
    dialog.defaultButton = 1;
    dialog.escapeResult = 0;
    dialog.keys = QStringLiteral("suly|atlag");
    dialog.initialValues = QStringLiteral("0|0");

    measurementStart_ = clock_.now();
    snapshots_->MeasurementStarted(measurementStart_);
    if (measurementHook_)
        measurementHook_->MeasurementStarted(measurementStart_);
    sampleSum_ = 0;
    sampleCount_ = 0;
    average_ = 0;
    measuring_ = true;
    RefreshDisplay(false);
    // A polled indicator is asked at once rather than at the next period, so a steady weight ends the
    // measurement within one answer.
    if (!settings_.selfTransmitting && settings_.protocol.code != kTestCounter && port_->isOpen())
        repollTimer_->start(0);

    int code = WaitForSignal(firstWait_, averageWaitMs_);
    if (code == -1) {
        code = 0;
        if (ui_ && measuring_) {
            dialogShown_ = true;
            try {
                code = ui_->ShowWeighingDialog(dialog);
            } catch (...) {
                dialogShown_ = false;
                measuring_ = false;
                throw;
            }
            dialogShown_ = false;
        }
    }

    // A stale stable mark of an indicator that stopped answering is no weighing.
    int result = 0;
    if (valid_ && stable_)
        result = weight_;
    else if (code == 2)
        result = average_;
    measuring_ = false;
    RefreshDisplay(false);
    snapshots_->MeasurementFinished();
    if (measurementHook_)
        measurementHook_->MeasurementFinished();
    return result;
}

// --- control lines -----------------------------------------------------------------------------------------

void Tserial::SetOutputLine(bool state, bool invert, const QString& logName, const QString& lineName) {
    const bool level = invert ? !state : state;
    if (lineName == QLatin1String("DTR"))
        port_->setDtr(level);
    else if (lineName == QLatin1String("RTS"))
        port_->setRts(level);
    if (log_.isRunning())
        log_.add(logName + QLatin1Char('(') + log_.stamp(true) + QStringLiteral(")=") +
                 (state ? QLatin1Char('1') : QLatin1Char('0')));
}

void Tserial::SetMayLeave(bool flag) {
    if (!HasPositionFunction())
        return;
    mayLeave_ = flag && inPosition_;
    SetOutputLine(mayLeave_, settings_.mayLeave.invert, settings_.mayLeave.logName, settings_.mayLeave.line);
}

void Tserial::ReadPositionInput(bool raiseEvent) {
    if (!HasPositionFunction())
        return;
    // The vehicle may already stand in position when the port opens; no change event would tell.
    try {
        const int bits = port_->modemStatus();
        const bool in = ((bits & settings_.position.bit) != 0) != settings_.position.invert;
        const bool changed = in != inPosition_;
        inPosition_ = in;
        if (changed && raiseEvent && OnBarrier) {
            const auto handler = OnBarrier;
            handler(*this);
        }
    } catch (const SerialPortError& e) {
        ReportPortError(QStringLiteral("StartScale"), QString::fromStdString(e.what()));
    }
}

void Tserial::SignalChange() {
    int bits = 0;
    try {
        bits = port_->modemStatus();
    } catch (const SerialPortError& e) {
        ReportPortError(QStringLiteral("SignalChange"), QString::fromStdString(e.what()));
        return;
    }
    if (!HasPositionFunction())
        return;
    inPosition_ = ((bits & settings_.position.bit) != 0) != settings_.position.invert;
    if (OnBarrier) {
        const auto handler = OnBarrier;
        handler(*this);
    }
    RefreshDisplay(false);
    if (!inPosition_ && mayLeave_)
        SetMayLeave(false);
}

} // namespace merleg
