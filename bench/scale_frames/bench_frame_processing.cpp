// BM_FrameProcessing/<type>: one received frame through the receive handler, ParseFrame and the weight label.
#include "base/clock.h"
#include "base/ini_file.h"
#include "scale/fake_serial_port.h"
#include "scale/indicator_protocol.h"
#include "scale/scale_module.h"
#include "ui/scale/weight_label.h"

#include <QApplication>
#include <QLabel>
#include <benchmark/benchmark.h>

namespace {

using namespace merleg;

// One benchmark case: its name, the type= and auto= values written into the settings, and a frame
// in that indicator's format that carries the weight 12340.
struct TypeFrame {
    const char* name;
    const char* typeValue;
    const char* autoValue;
    QByteArray frame;
};

// The names must differ because each becomes a benchmark name; that is why the two CARDINAL cases
// have their own names.
const TypeFrame kTypes[] = {
    {"RINSTRUM", "RINSTRUM", "1", "81050026:   12340 kg G\r\n"},
    {"RINSTRUM2", "RINSTRUM2", "0", "81050026:   12340 kg G\r\n"},
    {"EMX", "EMX", "1", "AX/B=12340S\r\n"},
    {"D400", "D400", "1", "W    12340kg\r\n"},
    {"EV2001", "EV2001", "1", "S012340 kg\r\n"},
    {"IQM", "IQM", "0",
     "\x02"
     "A  12340 G\r\n"},
    {"CARDINAL", "CARDINAL", "0", "  12340      KG\r\n"},
    {"CARDINAL_AUTO2", "CARDINAL", "2", " 12340KG\r\n"},
    {"MASK", "MASK|#013|3|6|$05", "1", "AB012340XYZ\r"},
};

void BM_FrameProcessing(benchmark::State& state, const TypeFrame& t) {
    auto port = std::make_unique<FakeSerialPort>();
    // Kept because ownership of the port passes to the scale, and the loop still has to deliver
    // frames to it.
    FakeSerialPort* raw = port.get();
    Tserial scale(Clock::system(), std::move(port), QString());
    scale.LoadSettings(IniFile::fromText(QStringLiteral("[merleg]\ntype=%1\nauto=%2\ntime=1000\n")
                                             .arg(QLatin1String(t.typeValue), QLatin1String(t.autoValue))),
                       QStringLiteral("merleg"));
    QLabel label;
    WeightLabel weightLabel(&label);
    weightLabel.AttachTo(scale);
    scale.StartScale();
    // Alternating weights, so that every frame really changes the label.
    QByteArray other = t.frame;
    // Every listed frame contains "12340", so the second frame carries 12360 and the label's text
    // changes on each delivery.
    other.replace("12340", "12360");
    bool flip = false;
    for (auto _ : state) {
        raw->deliver(flip ? other : t.frame);
        flip = !flip;
    }
    benchmark::DoNotOptimize(scale.Weight());
    // Valid() is checked only after the loop; if the frames were never accepted, the run is
    // reported as failed.
    if (!scale.Valid())
        state.SkipWithError("the frame was not taken");
    scale.StopScale();
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // One benchmark per case, each given a reference into the static array.
    for (const TypeFrame& t : kTypes)
        benchmark::RegisterBenchmark((std::string("BM_FrameProcessing/") + t.name).c_str(), BM_FrameProcessing, t);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
