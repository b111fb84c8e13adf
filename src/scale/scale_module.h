// Tserial, the scale module: owns the indicator's serial port, reads weight frames, takes weighings, drives the
// control lines and keeps the serial log.
#pragma once

#include "scale/auto_weighing.h"
#include "scale/scale_settings.h"
#include "scale/serial_log.h"
#include "scale/serial_port.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace merleg {

class Clock;
class IniFile;
class Timer;
class ScaleUi;
class SnapshotCollector;
class WeightDisplay;

// Snapshot collection attaches here: it starts with every measurement and may hold its end.
class MeasurementHook {
public:
    virtual ~MeasurementHook() = default;
    // Before the wait for a stable weight.
    virtual void MeasurementStarted(const QDateTime& start) = 0;
    // After the result is known; may wait (pumping events) for collection still running.
    virtual void MeasurementFinished() = 0;
};

class Tserial {
public:
    // A flag that a wait polls; the handler that ends the wait sets value.
    struct WaitSignal {
        int value = 0;
        bool waiting = false;
    };

    // Reads meres.atlagvar, meres.merlegelesujmeres and meres.csomagido from the parameter store. The serial
    // log is written into logFolder (the temporary folder of the program).
    Tserial(Clock& clock, std::unique_ptr<SerialPort> port, QString logFolder = {});
    ~Tserial();
    Tserial(const Tserial&) = delete;
    Tserial& operator=(const Tserial&) = delete;

    void LoadSettings(const IniFile& ini, const QString& section);
    const ScaleSettings& Settings() const { return settings_; }

    // The label on which the weight is shown from now on (null: none at all). The labels attached before stay
    // in line behind it: when a label detaches itself (its window closes), the one before shows the weight again.
    void SetWeightLabel(WeightDisplay* label);
    void DetachWeightLabel(WeightDisplay* label);
    WeightDisplay* CurrentWeightLabel() const { return labels_.empty() ? nullptr : labels_.back(); }
    // Dialogs and messages for the operator (null: none; a measurement then never offers the average).
    void SetUi(ScaleUi* ui) { ui_ = ui; }
    ScaleUi* Ui() const { return ui_; }
    // Camera snapshots, collected during every measurement when the settings switch them on (img1).
    SnapshotCollector& Snapshots() { return *snapshots_; }

    void StartScale();
    void StopScale();
    // One weighing: the first stable weight, or the running average when the operator accepts it, or 0 (also
    // while the snapshots of the previous weighing are still being collected).
    int MeasureWeight(const QString& text);
    // 0 stop, 1 start, 2 toggle the serial log.
    void SetLogging(int mode);
    bool Logging() const { return log_.isRunning(); }

    int IndicatorType() const { return settings_.protocol.code; }
    int Weight() const { return weight_; }
    bool Stable() const { return stable_; }
    bool Valid() const { return valid_; }
    QDateTime LastFrameTime() const { return lastFrameTime_; }
    // The clock's monotonic milliseconds of the last reading (parsed frame or test count), -1 before the first:
    // the age of a reading must not jump when the wall clock is set or the day turns.
    qint64 LastFrameMs() const { return lastFrameMs_; }
    bool Measuring() const { return measuring_; }
    int RunningAverage() const { return average_; }
    // When the current or last measurement began (snapshot collection times itself from it).
    QDateTime MeasurementStart() const { return measurementStart_; }
    bool PortOpen() const { return port_->isOpen(); }
    // The port went away (or could not be opened) and is tried again every kReconnectMs until it opens.
    bool Reconnecting() const;
    // Counts the losses of the port; a reading taken under an older count is from before a loss and must not
    // be used as current (automatic weighing keeps its reference only while the count stays the same).
    int LossCount() const { return lossCount_; }
    static constexpr int kReconnectMs = 2000;

    // Control lines.
    bool HasPositionFunction() const { return settings_.position.bit != 0; }
    bool InPosition() const { return inPosition_; }
    bool MayLeave() const { return mayLeave_; }
    void SetMayLeave(bool flag);
    // Drives DTR or RTS (another line name drives nothing) and logs the logical state. Throws SerialPortError
    // when the port cannot do it.
    void SetOutputLine(bool state, bool invert, const QString& logName, const QString& lineName);
    void SetSignal(const OutputSignal& signal, bool state) {
        SetOutputLine(state, signal.invert, signal.logName, signal.line);
    }

    // Events.
    std::function<void(Tserial&, const QString& packet)> OnPacket; // while the serial log runs
    std::function<void(Tserial&)> OnBarrier;                       // after a change of the position input
    std::function<void(Tserial&)> OnLost;                          // the reading was dropped with a lost port

    // Extension points: snapshot collection, and the automatic weighing step run after every parsed frame
    // while no measurement is in progress (with the time of day of the receive event).
    void SetMeasurementHook(MeasurementHook* hook) { measurementHook_ = hook; }
    void SetAutoWeighingStep(std::function<void(const QTime&)> step) { autoStep_ = std::move(step); }

    // Automatic weighing: on or off with the handler of its steps (OnAutoStep); off also turns both lamps off.
    void SetAutoWeighing(bool on, AutoStepHandler handler);
    void AutoWeighingStep();
    const AutoWeighing& AutoWeighingState() const { return *auto_; }

    // Keeps events running until wait.value is set or limitMs passed; the value, or -1 on time-out.
    int WaitForSignal(WaitSignal& wait, int limitMs);
    // A line of the serial log for the other parts of the module ("img=...").
    void LogLine(const QString& line) { log_.add(line); }
    QString LogStamp(bool newReference) { return log_.stamp(newReference); }

    // The steps of reading, also run directly by tests and benchmarks.
    void portRxChar();
    void serialtimerTimer();
    void SignalChange();
    // Takes weight and stability from one frame; false (and the reading unchanged) when it holds no integer.
    bool ParseFrame(const QString& frame);
    void FlushPacket();
    // Shows the reading; with takeSample, a running measurement also counts the weight into its average.
    void RefreshDisplay(bool takeSample = false);
    void SendString(const QString& text);

    Clock& clock() { return clock_; }
    SerialPort& port() { return *port_; }
    const QString& ReceiveBuffer() const { return buffer_; }
    // The receive buffer never grows beyond this without a terminator; it is flushed instead.
    static constexpr int kMaxBuffer = 4096;

private:
    void EndMeasurement();
    void PortLost(const QString& reason);
    void Reconnect();
    // After the port opened: the initialisation string and the timer that polls or watches the indicator.
    void BeginReading();
    // Drops everything read before a loss, so that no later step takes it for the current reading.
    void ForgetReading();
    void NoteLoss(const QString& text);
    void NoteBack();
    void ReportPortError(const QString& what, const QString& error);
    void ReadPositionInput(bool raiseEvent);
    void ClearReceiveBuffer();
    // The reading turned invalid (silence, unanswered polls, a lost port).
    void ReadingDropped();

    Clock& clock_;
    std::unique_ptr<SerialPort> port_;
    QString logFolder_;
    std::unique_ptr<Timer> serialTimer_;
    std::unique_ptr<Timer> repollTimer_;
    std::unique_ptr<Timer> reconnectTimer_;
    ScaleSettings settings_;
    SerialLog log_;

    int averageWaitMs_ = 1000;
    int repollPauseMs_ = 200;
    int packetPauseMs_ = 100;

    int weight_ = 0;
    bool stable_ = false;
    bool valid_ = false;
    QDateTime lastFrameTime_;
    qint64 lastFrameMs_ = -1;
    std::optional<int> previousWeight_ = 0; // none after a broken frame

    QString buffer_;
    // The bytes dropped after the last frame began another one: its remainder, up to the next terminator,
    // is no frame.
    bool skipRemainder_ = false;
    qint64 lastRxMs_ = 0;
    bool hadRx_ = false;
    QString rxStamp_;
    int unanswered_ = 0;
    bool inTimerStep_ = false;
    bool showingPortMessage_ = false;

    bool measuring_ = false;
    QDateTime measurementStart_;
    qint64 sampleSum_ = 0;
    qint64 sampleCount_ = 0;
    int average_ = 0;
    WaitSignal firstWait_;
    bool dialogShown_ = false;

    bool inPosition_ = false;
    bool mayLeave_ = false;

    // The loss is logged once, when it begins, and its end once.
    bool lost_ = false;
    int lossCount_ = 0;

    std::vector<WeightDisplay*> labels_; // the last one shows the weight
    ScaleUi* ui_ = nullptr;
    MeasurementHook* measurementHook_ = nullptr;
    std::unique_ptr<SnapshotCollector> snapshots_;
    std::function<void(const QTime&)> autoStep_;
    std::unique_ptr<AutoWeighing> auto_;
};

} // namespace merleg
