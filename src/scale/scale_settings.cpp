// The scale settings of one section of the workstation settings file: indicator, timing and control lines.
#include "scale/scale_settings.h"

#include "base/ini_file.h"
#include "scale/serial_port.h"
#include "scale/settings_value.h"

#include <QRegularExpression>

namespace merleg {
namespace {

// Only the exact text "1" counts as on, after trimming. A missing key reads as "0", so "yes", "2"
// or "01" all read as off.
bool FlagValue(const IniFile& ini, const QString& section, const QString& key) {
    return ini.value(section, key, QStringLiteral("0")).trimmed() == QLatin1String("1");
}

// The line name is trimmed and upper-cased, so " dtr" matches "DTR". An absent key gives
// lineDefault, which is empty for the lines that are unconnected unless configured.
OutputSignal Output(const IniFile& ini, const QString& section, const QString& lineKey, const QString& lineDefault,
                    const QString& invertKey, const QString& logName) {
    return OutputSignal{ini.value(section, lineKey, lineDefault).trimmed().toUpper(),
                        FlagValue(ini, section, invertKey), logName};
}

} // namespace

// Out-of-range numbers and digit runs too long for 64 bits both add a problem line and give def.
// Text that is not a number, including an empty value, gives def without a problem. Example: time
// = 5000000 against a maximum of 3600000 is reported, and 1000 is used.
int SettingsIntValue(const IniFile& ini, const QString& section, const QString& key, int def, qint64 min, qint64 max,
                     QStringList& problems) {
    const QString text = ini.value(section, key).trimmed();
    bool ok = false;
    const qlonglong v = text.toLongLong(&ok);
    // Static, so the pattern is compiled once and shared by every call.
    static const QRegularExpression digits(QStringLiteral("^[-+]?[0-9]+$"));
    // A run of digits too long even for 64 bits is out of range as well.
    if (ok ? (v < min || v > max) : digits.match(text).hasMatch()) {
        problems << QStringLiteral("vkp.ini [%1] %2 = %3 is out of range (%4 to %5); %6 is used")
                        .arg(section, key, text)
                        .arg(min)
                        .arg(max)
                        .arg(def);
        return def;
    }
    // Here v is within [min, max], and the bounds the shown callers pass fit an int, so the cast
    // keeps the value.
    return ok ? static_cast<int>(v) : def;
}

// Case and surrounding spaces are ignored. Any other name, an empty one included, gives 0, which
// LoadScaleSettings takes as no position input.
int InputLineBit(const QString& lineName) {
    const QString n = lineName.trimmed().toUpper();
    if (n == QLatin1String("CTS"))
        return ModemCts;
    if (n == QLatin1String("DSR"))
        return ModemDsr;
    if (n == QLatin1String("RLSD") || n == QLatin1String("DCD"))
        return ModemRlsd;
    return 0;
}

// autoValue and scaleLetter must be settled before ProtocolForType, since it takes both of them.
ScaleSettings LoadScaleSettings(const IniFile& ini, const QString& section) {
    ScaleSettings s;
    s.typeValue = ini.value(section, QStringLiteral("type"), QStringLiteral("RINSTRUM"));
    s.autoValue = ini.value(section, QStringLiteral("auto"), QStringLiteral("1")).trimmed();
    // A key that is present but blank also falls back to "1", so selfTransmitting stays true.
    if (s.autoValue.isEmpty())
        s.autoValue = QStringLiteral("1");
    // Any value not starting with '0' counts as self-transmitting. "2" or "10" give true, while
    // "0" or "05" give false.
    s.selfTransmitting = !s.autoValue.startsWith(QLatin1Char('0'));
    // Only the first character is kept, upper-cased: " b2" gives "B".
    s.scaleLetter = ini.value(section, QStringLiteral("merlegid"), QStringLiteral("A")).trimmed().left(1).toUpper();
    if (s.scaleLetter.isEmpty())
        s.scaleLetter = QStringLiteral("A");
    s.protocol = ProtocolForType(s.typeValue, s.autoValue, s.scaleLetter);

    // The protocol's problem is prefixed with the section and the type text, so the operator can
    // find the entry.
    if (!s.protocol.problem.isEmpty())
        s.problems << QStringLiteral("vkp.ini [%1] type = %2: %3").arg(section, s.typeValue, s.protocol.problem);

    s.timerMs = SettingsIntValue(ini, section, QStringLiteral("time"), 1000, 0, kMaxTimerMs, s.problems);
    // Example: time = 50 becomes 1000, time = 0 stays 0 (no polling), and 100 is kept.
    if (s.timerMs >= 1 && s.timerMs <= 99)
        s.timerMs = 1000; // such short periods flood an indicator; they were always meant as the default
    // Zero would make the reading invalid at once (or fire a zero-length watchdog).
    s.errcon = SettingsIntValue(ini, section, QStringLiteral("errcon"), 3, 1, kMaxErrcon, s.problems);
    s.initString = DecodeEscapes(ini.value(section, QStringLiteral("ini")));

    // Position is read only when sorompo is exactly "1" and sorompoin names a known line.
    // Otherwise position keeps bit 0.
    const bool positionOn =
        ini.value(section, QStringLiteral("sorompo"), QStringLiteral("1")).trimmed() == QLatin1String("1");
    const int bit = InputLineBit(ini.value(section, QStringLiteral("sorompoin")));
    if (positionOn && bit != 0) {
        s.position.bit = bit;
        s.position.invert = FlagValue(ini, section, QStringLiteral("sorompoinchg"));
    }
    // Each signal takes its line key and its invert key. autoGo defaults to DTR and autoMeasuring
    // to RTS, while this one and the camera line default to empty.
    s.mayLeave = Output(ini, section, QStringLiteral("sorompoout"), QString(), QStringLiteral("sorompooutchg"),
                        QStringLiteral("TAVOZHAT"));
    s.autoGo = Output(ini, section, QStringLiteral("automerlegel.mehet"), QStringLiteral("DTR"),
                      QStringLiteral("automerlegel.mehetchg"), QStringLiteral("AMMEHET"));
    s.autoMeasuring = Output(ini, section, QStringLiteral("automerlegel.meres"), QStringLiteral("RTS"),
                             QStringLiteral("automerlegel.mereschg"), QStringLiteral("AMMERES"));
    s.cameraTrigger = Output(ini, section, QStringLiteral("img1.jel"), QString(), QStringLiteral("img1.chg"),
                             QStringLiteral("IMGSIGNAL"));
    return s;
}

} // namespace merleg
