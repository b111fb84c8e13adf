// The indicator types: their request strings, frame terminators and how weight and stability are read from a frame.
#include "scale/indicator_protocol.h"

#include "base/text_utils.h"

#include <QRegularExpression>
#include <limits>

namespace merleg {

// The type value is upper-cased before any comparison, so the MASK terminator and request are
// decoded from upper-case text as well; any unknown value falls to the test counter.
IndicatorProtocol ProtocolForType(const QString& typeValue, const QString& autoValue, const QString& scaleLetter) {
    const QString type = typeValue.trimmed().toUpper();
    IndicatorProtocol p;
    if (type == QLatin1String("RINSTRUM")) {
        p.code = kRinstrum;
        p.request = QStringLiteral("20050026\r\n");
    } else if (type == QLatin1String("RINSTRUM2")) {
        p.code = kRinstrum2;
        p.request = QStringLiteral("20050026:\r\n");
    } else if (type.startsWith(QLatin1String("EMX"))) {
        p.code = kEmx;
        // An empty scale letter uses "A"; otherwise only its first character is sent, upper-cased.
        const QString letter = scaleLetter.isEmpty() ? QStringLiteral("A") : scaleLetter.left(1).toUpper();
        p.request = QLatin1Char('X') + letter + QLatin1String("/B?\r\n");
    } else if (type == QLatin1String("D400")) {
        p.code = kD400;
        p.request = QStringLiteral("XB\r");
    } else if (type == QLatin1String("EV2001")) {
        p.code = kEv2001;
        p.request = QStringLiteral("XB\r");
    } else if (type == QLatin1String("IQM")) {
        p.code = kIqm;
        p.request = QStringLiteral("\x01XA\x02"
                                   "B?\x04");
    } else if (type == QLatin1String("CARDINAL")) {
        p.code = kCardinal;
        p.request = QStringLiteral("\x05");
        // Only an auto value starting with '2' selects the alternative Cardinal layout.
        p.cardinalAlternative = autoValue.startsWith(QLatin1Char('2'));
    } else if (type.startsWith(QLatin1String("MASK"))) {
        p.code = kMask;
        p.terminator = DecodeEscapes(FieldN(2, QLatin1Char('|'), type));
        p.maskStart = StrToIntDigits(FieldN(3, QLatin1Char('|'), type));
        p.maskLength = StrToIntDigits(FieldN(4, QLatin1Char('|'), type));
        p.request = DecodeEscapes(FieldN(5, QLatin1Char('|'), type));
        // Positions are checked here, in 64 bits, so that no later arithmetic on them can overflow.
        const qint64 last = static_cast<qint64>(p.maskStart) + p.maskLength - 1;
        // Example: start 4096 and length 1 end at 4096 and pass; start 4096 and length 2 end at
        // 4097 and set the problem, which makes ReadFrame return nothing for every frame.
        if (p.maskStart < 1 || p.maskLength < 1 || last > kMaxFramePosition)
            p.problem = QStringLiteral("the weight of a MASK type must lie within characters 1 to %1 of the frame "
                                       "(start %2, length %3)")
                            .arg(kMaxFramePosition)
                            .arg(p.maskStart)
                            .arg(p.maskLength);
    } else if (type == QLatin1String("NINCS")) {
        p.code = kNoScale;
        p.terminator.clear();
    } else {
        p.code = kTestCounter;
        p.terminator.clear();
    }
    return p;
}

QString IndicatorName(int code) {
    switch (code) {
    case kTestCounter:
        return QStringLiteral("TEST");
    case kRinstrum:
        return QStringLiteral("RINSTRUM");
    case kRinstrum2:
        return QStringLiteral("RINSTRUM2");
    case kEmx:
        return QStringLiteral("EMX");
    case kD400:
        return QStringLiteral("D400");
    case kEv2001:
        return QStringLiteral("EV2001");
    case kIqm:
        return QStringLiteral("IQM");
    case kCardinal:
        return QStringLiteral("CARDINAL");
    case kMask:
        return QStringLiteral("MASK");
    case kNoScale:
        return QStringLiteral("NINCS");
    }
    // A code outside the enum is logged as its number, so 12 gives "12".
    return QString::number(code);
}

std::optional<int> FrameWeight(const QString& characters) {
    static const QRegularExpression notDigits(QStringLiteral("[^-0-9]"));
    // Every character other than '-' and digits is removed, so " 1,234 kg" keeps "1234".
    const QString kept = QString(characters).remove(notDigits);
    if (kept.isEmpty() || kept == QLatin1String("-"))
        return 0;
    bool ok = false;
    const qlonglong v = kept.toLongLong(&ok);
    // Example: "3000000000" parses as a long long but exceeds the int range, so it is rejected
    // like a malformed "12-3".
    if (!ok || v > std::numeric_limits<int>::max() || v < std::numeric_limits<int>::min())
        return std::nullopt;
    return static_cast<int>(v);
}

namespace {

// Characters from position start (from 1) on, as many as count; callers have checked the frame's length.
QString Chars(const QString& text, int start, int count) {
    return text.mid(start - 1, count);
}

} // namespace

int LastPosition(const IndicatorProtocol& p) {
    switch (p.code) {
    case kD400:
        return 10;
    case kEv2001:
        return 7;
    case kCardinal:
        return p.cardinalAlternative ? 10 : 15;
    case kMask:
        // For MASK start 5, length 4 the last position read is 8; a MASK with a problem yields 0,
        // but ReadFrame has already returned nothing for it.
        return p.problem.isEmpty() ? p.maskStart + p.maskLength - 1 : 0;
    default:
        return 0;
    }
}

std::optional<FrameReading> ReadFrame(const IndicatorProtocol& p, const QString& frame,
                                      std::optional<int> previousWeight) {
    if (!p.problem.isEmpty())
        return std::nullopt;
    // A short frame is the tail of a cut one: its fixed positions would hold other characters ("2340" read
    // as 340), so it is broken rather than a reading.
    if (frame.size() < LastPosition(p))
        return std::nullopt;
    FrameReading r;
    std::optional<int> w;
    switch (p.code) {
    case kRinstrum:
    case kRinstrum2: {
        // The weight is taken from FieldN(2) at ':', and only a field ending in 'G' counts as
        // stable.
        const QString field = FieldN(2, QLatin1Char(':'), frame);
        w = FrameWeight(field);
        r.stable = field.endsWith(QLatin1Char('G'));
        break;
    }
    case kEmx: {
        const QString field = FieldN(2, QLatin1Char('='), frame);
        w = FrameWeight(field);
        r.stable = field.contains(QLatin1Char('S'));
        break;
    }
    case kD400:
        w = FrameWeight(Chars(frame, 2, 9));
        // Stability compares with the previous weight: a first frame or one after a broken frame
        // has no previous weight and is never stable.
        r.stable = w && *w == previousWeight;
        break;
    case kEv2001:
        w = FrameWeight(Chars(frame, 3, 5));
        // A '0' at position 2 marks EV2001 as stable; the weight is at positions 3 to 7.
        r.stable = Chars(frame, 2, 1) == QLatin1String("0");
        break;
    case kCardinal: {
        // The alternative layout reads the weight at 2 to 8 and the status at 9 to 10, the
        // standard one the weight at 1 to 7 and the status at 14 to 15; any 'M' in the status
        // means unstable.
        w = FrameWeight(p.cardinalAlternative ? Chars(frame, 2, 7) : Chars(frame, 1, 7));
        const QString status = (p.cardinalAlternative ? Chars(frame, 9, 2) : Chars(frame, 14, 2)).toUpper();
        r.stable = !status.contains(QLatin1Char('M'));
        break;
    }
    case kMask:
        w = FrameWeight(Chars(frame, p.maskStart, p.maskLength));
        r.stable = w && *w == previousWeight;
        break;
    default:
        // These types return a reading with hasWeight false, which is not the same as a broken
        // frame.
        return r; // test counter, IQM and no scale take nothing from a frame
    }
    if (!w)
        return std::nullopt;
    r.hasWeight = true;
    r.weight = *w;
    return r;
}

namespace {

int HexValue(QChar c) {
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    // -1 marks a non-hexadecimal character, and DecodeEscapes tests for it before combining two
    // digits.
    return -1;
}

bool IsDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

QString DecodeEscapes(const QString& text) {
    QString out;
    const int n = text.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        // Requires three digits after '#': "#013" becomes the character with code 13, while "#999"
        // exceeds 255 and the '#' is kept as plain text.
        if (c == QLatin1Char('#') && i + 3 < n && IsDigit(text.at(i + 1)) && IsDigit(text.at(i + 2)) &&
            IsDigit(text.at(i + 3))) {
            const int code = text.mid(i + 1, 3).toInt();
            if (code <= 255) {
                out += QChar(code);
                i += 3;
                continue;
            }
        } else if (c == QLatin1Char('$') && i + 2 < n && HexValue(text.at(i + 1)) >= 0 &&
                   HexValue(text.at(i + 2)) >= 0) {
            out += QChar(HexValue(text.at(i + 1)) * 16 + HexValue(text.at(i + 2)));
            i += 2;
            continue;
        }
        out += c;
    }
    return out;
}

QString EscapeForLog(const QString& text) {
    QString out;
    out.reserve(text.size() + 8);
    for (QChar c : text) {
        const ushort u = c.unicode();
        // Everything from code 32 up passes unchanged; code 9 becomes "<09>" and code 27 becomes
        // "<1B>" after upper-casing.
        if (u >= 32)
            out += c;
        else if (u == '\n')
            out += QLatin1String("<lf>");
        else if (u == '\r')
            out += QLatin1String("<cr>");
        else
            out += QStringLiteral("<%1>").arg(u, 2, 16, QLatin1Char('0')).toUpper();
    }
    return out;
}

} // namespace merleg
