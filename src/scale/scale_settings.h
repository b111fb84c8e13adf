// The scale settings of one section of the workstation settings file: indicator, timing and control lines.
#pragma once

#include "scale/indicator_protocol.h"

#include <QString>
#include <QStringList>

namespace merleg {

class IniFile;

// A logical output signal on a control line; a line other than DTR or RTS drives nothing.
struct OutputSignal {
    QString line; // "DTR", "RTS" or anything else (unconnected)
    bool invert = false;
    QString logName; // name of the serial log line
};

// The position input: which modem status bit it reads, if any.
struct PositionInput {
    int bit = 0; // ModemBit of the configured line; 0 = no position function
    bool invert = false;
};

struct ScaleSettings {
    QString typeValue = QStringLiteral("RINSTRUM");
    IndicatorProtocol protocol;
    QString autoValue = QStringLiteral("1");
    bool selfTransmitting = true; // auto "1" or "2"
    int timerMs = 1000;           // poll period; 0 = no polling
    int errcon = 3;
    QString initString; // escapes decoded
    QString scaleLetter = QStringLiteral("A");

    PositionInput position;
    OutputSignal mayLeave{QString(), false, QStringLiteral("TAVOZHAT")};
    OutputSignal autoGo{QStringLiteral("DTR"), false, QStringLiteral("AMMEHET")};
    OutputSignal autoMeasuring{QStringLiteral("RTS"), false, QStringLiteral("AMMERES")};
    OutputSignal cameraTrigger{QString(), false, QStringLiteral("IMGSIGNAL")};

    // Values that were refused, each naming its key; their defaults are in force instead.
    QStringList problems;
};

// The bounds of the timing keys: an hour of polling period, an hour (or as many polls) before the reading
// turns invalid; errcon seconds must fit the watchdog's milliseconds.
inline constexpr int kMaxTimerMs = 3600000;
inline constexpr int kMaxErrcon = 3600;

// Reads the keys of a section (keys and defaults as the site's vkp.ini knows them).
ScaleSettings LoadScaleSettings(const IniFile& ini, const QString& section);
// The modem status bit of an input line name: CTS, DSR, RLSD or DCD (the same line as RLSD); 0 otherwise.
int InputLineBit(const QString& lineName);

} // namespace merleg
