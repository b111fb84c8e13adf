// Automatic weighing: the steps that weigh every vehicle driving onto the scale once its weight has settled,
// with the measuring and may-go lamps on the control lines.
#include "scale/auto_weighing.h"

#include "base/ini_file.h"
#include "base/program_logs.h"
#include "base/text_utils.h"
#include "scale/scale_module.h"

#include <cmath>
#include <cstdlib>

namespace merleg {
namespace {

// A day is the longest time that still makes sense for settling or for a lamp.
constexpr double kMaxSeconds = 86400;

int SecondsAsMs(const IniFile& ini, const QString& section, const QString& key, const QString& def,
                QStringList* problems) {
    const QString text = ini.value(section, key, def).trimmed();
    double seconds = StrToFloatLoose(text);
    if (!std::isfinite(seconds) || seconds < 0 || seconds > kMaxSeconds) {
        const double bounded = std::isfinite(seconds) && seconds > kMaxSeconds ? kMaxSeconds : 0;
        if (problems)
            *problems << QStringLiteral("vkp.ini [%1] %2 = %3 is out of range (0 to %4 seconds); %5 is used")
                             .arg(section, key, text)
                             .arg(kMaxSeconds)
                             .arg(bounded);
        seconds = bounded;
    }
    return RoundHalfEven(seconds * 1000);
}

} // namespace

AutoWeighingSettings LoadAutoWeighingSettings(const IniFile& ini, const QString& section, QStringList* problems) {
    AutoWeighingSettings s;
    s.threshold = StrToIntDigits(ini.value(section, QStringLiteral("automerlegel.kuszob"), QStringLiteral("3000")));
    const QString tolerance = ini.value(section, QStringLiteral("automerlegel.tures"), QStringLiteral("0"));
    s.tolerance = StrToIntDigits(tolerance);
    if (s.tolerance < 0) {
        // A negative tolerance would restart the settling at every frame: no vehicle would ever be weighed.
        if (problems)
            *problems << QStringLiteral("vkp.ini [%1] automerlegel.tures = %2 is negative; 0 is used")
                             .arg(section, tolerance.trimmed());
        s.tolerance = 0;
    }
    s.settleMs = SecondsAsMs(ini, section, QStringLiteral("automerlegel.meresido"), QStringLiteral("2"), problems);
    s.lampMs = SecondsAsMs(ini, section, QStringLiteral("automerlegel.mereslampaido"), QStringLiteral("5"), problems);
    return s;
}

void AutoWeighing::SetAutoWeighing(bool on, AutoStepHandler handler) {
    active_ = on;
    handler_ = std::move(handler);
    phase_ = Phase::Idle;
    reference_ = 0;
    belowMs_.reset();
    goDark_ = false;
    // With an inverted lamp the line cleared by the opening port means "on": both are driven at the start too.
    LampsOff(true);
}

void AutoWeighing::Call(int code, QString& answer) {
    answer.clear();
    if (handler_) {
        const auto handler = handler_; // the handler may switch automatic weighing off
        handler(scale_, code, answer);
    }
}

void AutoWeighing::BackToIdle(int code) {
    phase_ = Phase::Idle;
    reference_ = 0;
    belowMs_.reset();
    goDark_ = false;
    QString answer;
    Call(code, answer);
}

void AutoWeighing::Step(qint64 nowMs) {
    // Saving a ticket may run events, and with them further frames: one step at a time.
    if (!active_ || !handler_ || inStep_ || !settings_.enabled())
        return;
    inStep_ = true;
    struct Leave {
        bool& flag;
        ~Leave() { flag = false; }
    } leave{inStep_};

    QString answer;
    Call(kAutoQuery, answer);
    if (answer == QLatin1String("Q")) {
        scale_.SetAutoWeighing(false, {});
        return;
    }

    const qint64 w = scale_.Weight();
    const qint64 k = settings_.threshold;
    const ScaleSettings& lines = scale_.Settings();

    if (phase_ == Phase::OnScale && scale_.LossCount() != lossCount_) {
        // The port was lost since the vehicle arrived: its reference is from before the loss.
        ReadingLost();
    }

    switch (phase_) {
    case Phase::OnScale:
        if (reference_ >= k && nowMs - referenceMs_ > settings_.settleMs) {
            phase_ = Phase::Measured;
            measuredMs_ = nowMs;
            Call(kAutoMeasure, answer);
            if (!active_)
                return;
            if (answer == QLatin1String("E")) {
                // Nothing was recorded: the driver is not sent off; the weight settles and is taken again.
                phase_ = Phase::OnScale;
                referenceMs_ = nowMs;
                return;
            }
            SetLamp(lines.autoMeasuring, false, measuringLamp_);
            SetLamp(lines.autoGo, true, goLamp_);
        } else if (reference_ >= k) {
            belowMs_.reset();
            if (std::llabs(w - reference_) > settings_.tolerance) {
                reference_ = static_cast<int>(w);
                referenceMs_ = nowMs;
            }
        } else if (!belowMs_) {
            belowMs_ = nowMs;
        } else if (nowMs - *belowMs_ > settings_.lampMs) {
            BackToIdle(kAutoLeftUnmeasured);
            SetLamp(lines.autoMeasuring, false, measuringLamp_);
            SetLamp(lines.autoGo, false, goLamp_);
        }
        break;
    case Phase::Measured:
        if (goDark_ && w >= k) {
            // The reading is back and the measured vehicle still stands: it may go as before.
            goDark_ = false;
            SetLamp(lines.autoGo, true, goLamp_);
        }
        if (nowMs - measuredMs_ > settings_.lampMs) {
            SetLamp(lines.autoMeasuring, false, measuringLamp_);
            if (w < k) {
                BackToIdle(kAutoMeasuredLeft);
                SetLamp(lines.autoGo, false, goLamp_);
            }
        }
        break;
    case Phase::Idle:
        if (w >= k) {
            Call(kAutoArrived, answer);
            if (!active_)
                return;
            phase_ = Phase::OnScale;
            reference_ = static_cast<int>(w);
            referenceMs_ = nowMs;
            belowMs_.reset();
            lossCount_ = scale_.LossCount();
            SetLamp(lines.autoMeasuring, true, measuringLamp_);
        }
        break;
    }
}

void AutoWeighing::ReadingLost() {
    if (!active_)
        return;
    if (phase_ == Phase::OnScale)
        BackToIdle(kAutoLeftUnmeasured);
    else if (phase_ == Phase::Measured)
        goDark_ = goLamp_;
    LampsOff(false);
}

void AutoWeighing::PortOpened() {
    if (!active_)
        return;
    const ScaleSettings& lines = scale_.Settings();
    SetLamp(lines.autoMeasuring, measuringLamp_, measuringLamp_, true);
    SetLamp(lines.autoGo, goLamp_, goLamp_, true);
}

void AutoWeighing::LampsOff(bool force) {
    const ScaleSettings& lines = scale_.Settings();
    SetLamp(lines.autoGo, false, goLamp_, force);
    SetLamp(lines.autoMeasuring, false, measuringLamp_, force);
}

void AutoWeighing::SetLamp(const OutputSignal& signal, bool on, bool& state, bool force) {
    // Only changes are driven and logged: the lamps are set again after every frame otherwise.
    if (state == on && !force)
        return;
    state = on;
    if (!scale_.PortOpen()) {
        // The lines of a closed port cannot be driven; the change is logged and made when it opens again.
        scale_.LogLine(signal.logName + QLatin1Char('(') + scale_.LogStamp(true) + QStringLiteral(")=") +
                       (on ? QLatin1Char('1') : QLatin1Char('0')));
        return;
    }
    try {
        scale_.SetSignal(signal, on);
    } catch (const SerialPortError& e) {
        WriteErrorLog(QString::fromUtf8(e.what()), QStringLiteral("SerialPortError"), QStringLiteral("AutoWeighing"));
    }
}

} // namespace merleg
