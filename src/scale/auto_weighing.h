// Automatic weighing: the steps that weigh every vehicle driving onto the scale once its weight has settled,
// with the measuring and may-go lamps on the control lines.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace merleg {

class IniFile;
class Tserial;
struct OutputSignal;

struct AutoWeighingSettings {
    int threshold = 3000; // kg; a weight at or above it means a vehicle on the scale; 0 or less: switched off
    int tolerance = 0;    // kg; a larger change restarts the settling time
    int settleMs = 2000;
    int lampMs = 5000;
    bool enabled() const { return threshold > 0; }
};

// automerlegel.kuszob, .tures, .meresido and .mereslampaido of a section; values that cannot be used are
// noted in problems (when given) and replaced by what is nearest to them.
AutoWeighingSettings LoadAutoWeighingSettings(const IniFile& ini, const QString& section,
                                              QStringList* problems = nullptr);

// What the steps tell their handler.
enum AutoStepCode : int {
    kAutoQuery = 0,          // answer "Q" to stop automatic weighing
    kAutoArrived = 1,        // a vehicle drove on
    kAutoLeftUnmeasured = 2, // it left (or the reading was lost) before it was measured
    kAutoMeasure = 3,        // measure now: the reference weight is the result; answer "E" when it was not recorded
    kAutoMeasuredLeft = 4,   // the measured vehicle left
};
// The handler may fill answer; it runs inside the receive handler of the scale module.
using AutoStepHandler = std::function<void(Tserial& scale, int code, QString& answer)>;

class AutoWeighing {
public:
    enum class Phase { Idle, OnScale, Measured };

    explicit AutoWeighing(Tserial& scale) : scale_(scale) {}

    void Configure(const AutoWeighingSettings& settings) { settings_ = settings; }
    const AutoWeighingSettings& Settings() const { return settings_; }

    // Switching on or off starts from an empty scale with both lamps off.
    void SetAutoWeighing(bool on, AutoStepHandler handler);
    // One step after a parsed frame; nowMs on a monotonic scale (a time of day would jump at midnight).
    void Step(qint64 nowMs);
    // The reading became invalid or the port was lost: no weight from before may be taken as settled.
    void ReadingLost();
    // The port opened again with its lines cleared: the lamps are driven to what they should show.
    void PortOpened();

    bool Active() const { return active_; }
    Phase phase() const { return phase_; }
    int Reference() const { return reference_; }
    bool MeasuringLamp() const { return measuringLamp_; }
    bool GoLamp() const { return goLamp_; }

private:
    void SetLamp(const OutputSignal& signal, bool on, bool& state, bool force = false);
    void LampsOff(bool force);
    void Call(int code, QString& answer);
    void BackToIdle(int code);

    Tserial& scale_;
    AutoWeighingSettings settings_;
    bool active_ = false;
    AutoStepHandler handler_;
    Phase phase_ = Phase::Idle;
    int reference_ = 0;
    qint64 referenceMs_ = 0;
    std::optional<qint64> belowMs_; // when the reference fell below the threshold
    qint64 measuredMs_ = 0;
    int lossCount_ = 0; // of the scale when the vehicle arrived
    bool measuringLamp_ = false;
    bool goLamp_ = false;
    bool goDark_ = false; // the may-go lamp went off with a lost reading while the vehicle was measured
    bool inStep_ = false;
};

} // namespace merleg
