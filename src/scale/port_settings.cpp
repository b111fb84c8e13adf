// The serial settings text ("9600,N,8,1"), port names and applying both to a port from a settings section.
#include "scale/port_settings.h"

#include "base/ini_file.h"
#include "base/text_utils.h"

#include <QRegularExpression>
#include <array>

namespace merleg {

// Fields are the 1-based comma fields of the upper-cased text, and each unrecognised field keeps
// the PortSettings default. "19200,e,7,2" gives 19200 baud, even parity, 7 data bits and two stop
// bits.
PortSettings ParsePortSettings(const QString& text) {
    static constexpr std::array<int, 15> kBauds = {110,   300,   600,   1200,  2400,   4800,   9600,  14400,
                                                   19200, 38400, 56000, 57600, 115200, 128000, 256000};
    const QString upper = text.toUpper();
    PortSettings s;

    // Only an exact match with one of kBauds is taken, so "19201" or "9600 baud" keeps the default
    // rate.
    const QString baud = FieldN(1, QLatin1Char(','), upper).trimmed();
    for (int b : kBauds)
        if (baud == QString::number(b))
            s.baudRate = b;

    // Any text other than E or N, an empty field included, gives odd parity.
    const QString parity = FieldN(2, QLatin1Char(','), upper).trimmed();
    if (parity == QLatin1String("E"))
        s.parity = Parity::Even;
    else if (parity == QLatin1String("N"))
        s.parity = Parity::None;
    else
        s.parity = Parity::Odd; // mark and space included: the indicators in use never need them

    // Only 5, 6 and 7 are taken; "8" and anything else keep the default.
    const QString data = FieldN(3, QLatin1Char(','), upper).trimmed();
    if (data == QLatin1String("5") || data == QLatin1String("6") || data == QLatin1String("7"))
        s.dataBits = data.toInt();

    // Any text but "1.5" or "2" keeps the default stop bits.
    const QString stop = FieldN(4, QLatin1Char(','), upper).trimmed();
    if (stop == QLatin1String("1.5"))
        s.stopBits = StopBits::OneAndHalf;
    else if (stop == QLatin1String("2"))
        s.stopBits = StopBits::Two;
    return s;
}

// Writes the fields in the order the parser reads them. For example, 9600 baud, no parity, 8 data
// bits and one stop bit give "9600,N,8,1".
QString PortSettingsText(const PortSettings& s) {
    QChar parity;
    switch (s.parity) {
    case Parity::None:
        parity = QLatin1Char('N');
        break;
    case Parity::Odd:
        parity = QLatin1Char('O');
        break;
    case Parity::Even:
        parity = QLatin1Char('E');
        break;
    case Parity::Mark:
        parity = QLatin1Char('M');
        break;
    case Parity::Space:
        parity = QLatin1Char('S');
        break;
    }
    // Any stop-bit value other than the two named ones is written as "1".
    QString stop = QStringLiteral("1");
    if (s.stopBits == StopBits::OneAndHalf)
        stop = QStringLiteral("1.5");
    else if (s.stopBits == StopBits::Two)
        stop = QStringLiteral("2");
    return QStringLiteral("%1,%2,%3,%4").arg(s.baudRate).arg(parity).arg(s.dataBits).arg(stop);
}

namespace {

// Matches COM1 to COM999 in any letter case, with no leading zero. "com12" matches; "COM0" and
// "COM012" do not. Group 1 holds the number.
const QRegularExpression& comPattern() {
    static const QRegularExpression re(QStringLiteral("^COM([1-9][0-9]{0,2})$"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

} // namespace

// Only the COMn form is upper-cased. "com3 " becomes "COM3", while a device path keeps its case
// and only loses surrounding blanks.
QString NormalizePortName(const QString& name) {
    const QString trimmed = name.trimmed();
    if (comPattern().match(trimmed).hasMatch())
        return trimmed.toUpper();
    return trimmed;
}

QString SystemPortPath(const QString& name) {
    const QString n = NormalizePortName(name);
#ifdef Q_OS_WIN
    return n;
#else
    // Off Windows, COMn maps to the serial device numbered n-1, so "COM3" gives /dev/ttyS2. Other
    // names pass through as normalised.
    const auto m = comPattern().match(n);
    if (m.hasMatch())
        return QStringLiteral("/dev/ttyS%1").arg(m.captured(1).toInt() - 1);
    return n;
#endif
}

// Missing keys give COM1 at 9600,N,8,1. The port name is normalised, and the settings text is
// parsed field by field.
void ApplyPortSettings(SerialPort& port, const IniFile& ini, const QString& section) {
    port.setPortName(NormalizePortName(ini.value(section, QStringLiteral("com"), QStringLiteral("COM1"))));
    port.setSettings(ParsePortSettings(ini.value(section, QStringLiteral("par"), QStringLiteral("9600,N,8,1"))));
}

} // namespace merleg
