// ComSim: the weight passed on over a second serial port.
#include "scale/scale_simulator_port.h"

#include "base/clock.h"
#include "base/ini_file.h"
#include "base/program_logs.h"
#include "base/text_utils.h"
#include "config/delphi_format.h"
#include "config/message_table.h"
#include "scale/indicator_protocol.h"
#include "scale/port_settings.h"
#include "scale/scale_module.h"
#include "scale/serial_port.h"

#include <algorithm>

namespace merleg {
namespace {

// The port speaks bytes: a character beyond one byte cannot be sent and goes as '?'.
QByteArray ToBytes(const QString& text) {
    // Characters in the Latin-1 range map one-to-one onto byte values.
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text)
        out += c.unicode() < 256 ? static_cast<char>(c.unicode()) : '?';
    return out;
}

} // namespace

// An absent key gives its default. enabled is compared untrimmed, so only exactly "1" switches the
// simulator on.
SimulatorSettings SimulatorSettings::Load(const IniFile& ini, const QString& section) {
    SimulatorSettings s;
    auto value = [&](const char* key, const char* def) {
        return ini.value(section, QString::fromLatin1(key), QString::fromLatin1(def));
    };
    s.enabled = value("merlsim", "0") == QLatin1String("1");
    s.request = DecodeEscapes(value("kerdes", "XA/B?#013#010"));
    s.pattern = DecodeEscapes(value("minta", "AX/B=%0:s%1:s#013#010"));
    const QString layout = value("szam", "L,0,0,#032");
    // szam is comma-separated: justification, width, pad character. Only the first character of
    // the justification counts, so "right" gives 'R'. An empty field gives 'L'.
    const QString justification = FieldN(1, QLatin1Char(','), layout).trimmed().toUpper();
    s.justification = justification.isEmpty() ? QLatin1Char('L') : justification.at(0);
    // The width is clamped to 0..kMaxSimulatorWidth, so a negative value lays out nothing.
    s.width = std::clamp(StrToIntDigits(FieldN(2, QLatin1Char(','), layout)), 0, kMaxSimulatorWidth);
    const QString pad = DecodeEscapes(FieldN(3, QLatin1Char(','), layout));
    s.pad = pad.isEmpty() ? QLatin1Char(' ') : pad.at(0);
    const QString marks = DecodeEscapes(value("stabil", "S|"));
    // The marks are split at the first '|'. "S|U" gives "S" and "U". "S" alone gives "S" and an
    // empty unstable mark. "S|U|X" leaves "U|X" as the unstable mark.
    const qsizetype bar = marks.indexOf(QLatin1Char('|'));
    s.stableMark = bar < 0 ? marks : marks.left(bar);
    s.unstableMark = bar < 0 ? QString() : marks.mid(bar + 1);
    s.noReading = DecodeEscapes(value("nincsjel", "AX/U=-----#013#010"));
    bool ok = false;
    const int validMs = value("ervenyesido", "2000").trimmed().toInt(&ok);
    // A non-numeric or negative validity gives 2000. Zero is accepted, and then only a frame from
    // the same millisecond counts as current.
    s.validMs = ok && validMs >= 0 ? validMs : 2000;
    return s;
}

// Example: "123", width 8, 'C' gives missing 5, left 2, so two pads, the weight, then three pads.
// Any other justification letter pads on the right.
QString LayOutWeight(const QString& weight, QChar justification, int width, QChar pad) {
    const qsizetype missing = width - weight.size();
    if (missing <= 0)
        return weight;
    if (justification == QLatin1Char('R'))
        return QString(missing, pad) + weight;
    if (justification == QLatin1Char('C')) {
        const qsizetype left = missing / 2;
        return QString(left, pad) + weight + QString(missing - left, pad);
    }
    return weight + QString(missing, pad);
}

// next holds the argument a plain %s takes. For example, "%1:s %s" with args {a, b, c} gives "b
// c".
QString FormatPattern(const QString& pattern, const QStringList& args) {
    QString out;
    qsizetype next = 0;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        // A lone '%' at the very end is copied literally.
        if (c != QLatin1Char('%') || i + 1 >= pattern.size()) {
            out += c;
            continue;
        }
        if (pattern.at(i + 1) == QLatin1Char('%')) {
            out += QLatin1Char('%');
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        qsizetype index = next;
        // At most three digits are taken as an index. With a fourth digit, the character after the
        // third is a digit, not ':', so the '%' is copied literally.
        while (j < pattern.size() && pattern.at(j).isDigit() && j - i <= 3)
            ++j;
        if (j > i + 1) {
            // Digits not followed by ':' leave "%5" as written. Only the '%' is added here, and
            // the digits are copied by the following iterations.
            if (j >= pattern.size() || pattern.at(j) != QLatin1Char(':')) {
                out += c;
                continue;
            }
            index = pattern.mid(i + 1, j - i - 1).toInt();
            ++j;
        }
        // 's' matches in either case. An index beyond the arguments leaves the text as written:
        // "%3:s" with two arguments stays "%3:s".
        if (j < pattern.size() && pattern.at(j).toLower() == QLatin1Char('s') && index < args.size()) {
            out += args.at(index);
            next = index + 1;
            i = j;
        } else {
            out += c; // not a placeholder this pattern can fill
        }
    }
    return out;
}

// The callbacks capture this, which is why the destructor unregisters them before closing the
// port.
ScaleSimulatorPort::ScaleSimulatorPort(Tserial& scale, Clock& clock, std::unique_ptr<SerialPort> port)
    : scale_(scale), clock_(clock), port_(std::move(port)) {
    port_->onReceive([this] { ComSimRxChar(); });
    port_->onLost([this](const QString& reason) {
        // Opened again at the next start of the scale.
        WriteErrorLog(QStringLiteral("Serial port %1 lost: %2").arg(port_->portName(), reason),
                      QStringLiteral("SerialPortLost"), QStringLiteral("ComSim"));
    });
}

ScaleSimulatorPort::~ScaleSimulatorPort() {
    port_->onReceive(nullptr);
    port_->onLost(nullptr);
    if (port_->isOpen())
        port_->close();
}

// The settings and report are stored even when the simulator is disabled, so Retry sees enabled as
// false and does nothing. The [merlsim] port settings are applied before opening.
bool ScaleSimulatorPort::Setup(const IniFile& ini, std::function<void(const QString&)> report) {
    settings_ = SimulatorSettings::Load(ini);
    report_ = std::move(report);
    if (!settings_.enabled)
        return false;
    ApplyPortSettings(*port_, ini, QStringLiteral("merlsim"));
    return Open();
}

// An open port returns true without reopening. A failed Open stays silent after the first report,
// because reported_ is never reset.
bool ScaleSimulatorPort::Retry() {
    if (!settings_.enabled)
        return false;
    return port_->isOpen() || Open();
}

bool ScaleSimulatorPort::IsOpen() const {
    return port_->isOpen();
}

bool ScaleSimulatorPort::Open() {
    // The buffer and hadRx_ are cleared, so a partial request from the last session cannot combine
    // with new bytes.
    buffer_.clear();
    hadRx_ = false;
    QString error;
    if (port_->open(&error))
        return true;
    if (!reported_) {
        reported_ = true;
        WriteErrorLog(QStringLiteral("Serial port %1 cannot be opened: %2").arg(port_->portName(), error),
                      QStringLiteral("SerialPortError"), QStringLiteral("ComSim"));
        if (report_)
            report_(FormatText(Message(QStringLiteral("comfoglalt")), {port_->portName()}));
    }
    return false;
}

// Bytes accumulate until they equal the request, and a pause longer than kRequestPauseMs starts
// over. The buffer is not cleared after an answer, so later bytes make it longer than the request
// until a pause. A repeated request must therefore follow such a pause.
void ScaleSimulatorPort::ComSimRxChar() {
    const QByteArray bytes = port_->readWaiting();
    if (bytes.isEmpty())
        return;
    const qint64 now = clock_.monotonicMs();
    // The first receive after Open has no earlier time, hence the hadRx_ check.
    if (hadRx_ && now - lastRxMs_ > kRequestPauseMs)
        buffer_.clear();
    hadRx_ = true;
    lastRxMs_ = now;
    // fromLatin1 turns each byte into one character, so the buffer compares character for
    // character with the request.
    buffer_ += QString::fromLatin1(bytes);
    // Once longer than the request the buffer cannot match before the next pause: it need not grow further.
    if (buffer_.size() > settings_.request.size() + 1)
        buffer_.truncate(settings_.request.size() + 1);
    if (buffer_ != settings_.request)
        return;
    const QByteArray answer = ToBytes(CurrentAnswer());
    if (port_->isOpen())
        port_->write(answer);
}

// Answers noReading unless the scale is valid, a frame time is known, and the frame is at most
// validMs old. Example: validMs 2000 and a last frame 2500 ms ago give noReading.
QString ScaleSimulatorPort::CurrentAnswer() {
    const QDateTime frame = scale_.LastFrameTime();
    scale_.LogLine(QStringLiteral("Mérve: ") +
                   (frame.isValid() ? frame.toString(QStringLiteral("yy-MM-dd HH:mm:ss.zzz")) : QString()));
    const qint64 last = scale_.LastFrameMs();
    const bool current = scale_.Valid() && last >= 0 && clock_.monotonicMs() - last <= settings_.validMs;
    if (!current)
        return settings_.noReading;
    // The laid-out weight is pattern argument 0. The stable or unstable mark is argument 1.
    const QString weight =
        LayOutWeight(QString::number(scale_.Weight()), settings_.justification, settings_.width, settings_.pad);
    const QString answer =
        FormatPattern(settings_.pattern, {weight, scale_.Stable() ? settings_.stableMark : settings_.unstableMark});
    scale_.LogLine(QStringLiteral("SIM(") + scale_.LogStamp(false) + QStringLiteral(")=") + EscapeForLog(answer));
    return answer;
}

} // namespace merleg
