// Arbitrary bytes through the receive path of every indicator type: chunked, with pauses, polls and line changes.
#include "base/clock.h"
#include "base/ini_file.h"
#include "scale/fake_serial_port.h"
#include "scale/scale_module.h"
#include "scale/scale_ui.h"

#include <array>
#include <cstdint>
#include <cstdlib>

namespace {

using namespace merleg;

class NullDisplay : public WeightDisplay {
public:
    void showWeight(const WeightView& view) override { last = view.text; }
    QString last;
};

// Types and modes; MASK also with odd terminators, positions and lengths.
constexpr std::array<const char*, 13> kTypes = {"RINSTRUM",
                                                "RINSTRUM2",
                                                "EMX",
                                                "D400",
                                                "EV2001",
                                                "IQM",
                                                "CARDINAL",
                                                "MASK|#013|3|6|$05",
                                                "MASK|XY|1|12|Q",
                                                "MASK|$0D$0A|0|-3|",
                                                "MASK||2|4|",
                                                "MASK|#000|99|999|",
                                                "NINCS"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const char* type = kTypes[data[0] % kTypes.size()];
    const int autoMode = data[1] % 3;
    const bool logging = (data[1] & 0x80) != 0;
    const QString section = QStringLiteral("type=%1\nauto=%2\ntime=100\nerrcon=2\nsorompoin=CTS\nsorompoout=DTR\n")
                                .arg(QLatin1String(type))
                                .arg(autoMode);

    ManualClock clock;
    auto port = std::make_unique<FakeSerialPort>();
    FakeSerialPort* raw = port.get();
    // A folder that cannot exist: the log is kept in memory and its saving fails quietly.
    Tserial scale(clock, std::move(port), QStringLiteral("/nonexistent-merleg-fuzz"));
    NullDisplay display;
    scale.LoadSettings(IniFile::fromText(QStringLiteral("[merleg]\n") + section), QStringLiteral("merleg"));
    scale.SetWeightLabel(&display);
    scale.StartScale();
    if (logging)
        scale.SetLogging(1);

    std::size_t i = 2;
    while (i < size) {
        const std::uint8_t control = data[i++];
        const std::size_t length = std::min<std::size_t>((control & 0x1F) + 1, size - i);
        raw->deliver(QByteArray(reinterpret_cast<const char*>(data + i), static_cast<qsizetype>(length)));
        i += length;
        if (scale.ReceiveBuffer().size() > Tserial::kMaxBuffer)
            std::abort(); // the buffer must stay bounded whatever arrives
        switch (control >> 5) {
        case 0:
            clock.advance(5);
            break;
        case 1:
            clock.advance(150); // longer than the packet pause
            break;
        case 2:
            clock.advance(1000); // a poll or the watchdog
            break;
        case 3:
            if (raw->isOpen())
                raw->setLine(ModemCts, !(raw->modemStatus() & ModemCts));
            break;
        case 4:
            try {
                scale.SetMayLeave(true);
            } catch (const SerialPortError&) {
                // a port that is not open: reported to the caller, as it should be
            }
            break;
        default:
            break;
        }
    }
    scale.StopScale();
    return 0;
}
