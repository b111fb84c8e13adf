// ComSim: passes the weight on over a second serial port, answering the configured request like a polled
// indicator (by default in the EMX dialect), so that another program can read this weighbridge second-hand.
#pragma once

#include <QString>
#include <functional>
#include <memory>

namespace merleg {

class Clock;
class IniFile;
class SerialPort;
class Tserial;

// The [merlsim] section of the workstation settings; texts with their escapes decoded.
struct SimulatorSettings {
    bool enabled = false;                     // merlsim=1
    QString request;                          // kerdes
    QString pattern;                          // minta: %0:s the weight, %1:s the stability mark
    QChar justification = QLatin1Char('L');   // szam field 1: L, R or C
    int width = 0;                            // szam field 2
    QChar pad = QLatin1Char(' ');             // szam field 3
    QString stableMark = QStringLiteral("S"); // stabil, before the first "|"
    QString unstableMark;                     // stabil, after it
    QString noReading;                        // nincsjel
    int validMs = 2000;                       // ervenyesido
    static SimulatorSettings Load(const IniFile& ini, const QString& section = QStringLiteral("merlsim"));
};

// A width beyond this is a typing error, not a layout: it would make every answer megabytes long.
inline constexpr int kMaxSimulatorWidth = 256;

// The weight laid out: left pads on the right, right on the left, centre on both sides (the odd one on the
// right). A text already as wide as the width is sent whole, so no digit of a weight is ever cut.
QString LayOutWeight(const QString& weight, QChar justification, int width, QChar pad);
// Fills "%s" and "%n:s" (argument n; the next plain %s takes n+1) and "%%"; anything else stays as written.
QString FormatPattern(const QString& pattern, const QStringList& args);

class ScaleSimulatorPort {
public:
    // A pause longer than this between two receive events begins a new request.
    static constexpr int kRequestPauseMs = 100;

    ScaleSimulatorPort(Tserial& scale, Clock& clock, std::unique_ptr<SerialPort> port);
    ~ScaleSimulatorPort();
    ScaleSimulatorPort(const ScaleSimulatorPort&) = delete;
    ScaleSimulatorPort& operator=(const ScaleSimulatorPort&) = delete;

    // Reads the section and, when enabled, opens the port. A port that cannot be opened is reported once
    // through report (message comfoglalt); false then.
    bool Setup(const IniFile& ini, std::function<void(const QString&)> report);
    // At the next start of the scale: opens the port again when it is enabled and closed, without a word.
    bool Retry();
    bool IsOpen() const;
    const SimulatorSettings& Settings() const { return settings_; }
    SerialPort& port() { return *port_; }

    // The receive step and the answer, also run by tests.
    void ComSimRxChar();
    QString CurrentAnswer();

private:
    bool Open();

    Tserial& scale_;
    Clock& clock_;
    std::unique_ptr<SerialPort> port_;
    SimulatorSettings settings_;
    std::function<void(const QString&)> report_;
    bool reported_ = false;
    QString buffer_;
    qint64 lastRxMs_ = 0;
    bool hadRx_ = false;
};

} // namespace merleg
