// The read-only ticket view of a weighing with ten 8-megapixel camera snapshots (4000 x 3000 JPEG): from the
// operator's click to the view and the gallery of its gross snapshots painted with every thumbnail.
#include "app/data_module.h"
#include "app/site_init.h"
#include "base/clock.h"
#include "base/command_line.h"
#include "base/ini_file.h"
#include "data/firebird.h"
#include "data/sql_helpers.h"
#include "support/benchmark_site.h" // the quiet reporter and settle()
#include "ui/images/gallery_window.h"
#include "ui/images/image_control.h"
#include "ui/weighing/ticket_view.h"
#include "weighing/data_queries.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QToolButton>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

using namespace merleg;
using merleg::bench::settle;

namespace {

struct Fixture {
    QTemporaryDir dir;
    bench::QuietReporter reporter;
    ManualClock clock{QDateTime(QDate(2024, 12, 10), QTime(10, 0))};
    std::unique_ptr<TData> data;
    QString store;
    int ticket = 0;
};

Fixture* g = nullptr;

// A camera-like picture: fine noise keeps the JPEG about as large as a real snapshot of this size (a flat
// picture would compress to almost nothing and decode far faster than a camera's); the size is reported.
void writeSnapshot(const QString& path, int index) {
    QImage image(4000, 3000, QImage::Format_RGB32);
    QRandomGenerator random(static_cast<quint32>(index + 1));
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int base = (x / 16 + y / 16 + index * 20) % 200;
            const int n = static_cast<int>(random.bounded(24));
            line[x] = qRgb(base + n / 2, (base * 3 + n) % 256, (255 - base + n) % 256);
        }
    }
    QPainter p(&image);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPixelSize(200);
    p.setFont(f);
    p.drawText(200, 400, QStringLiteral("ABC-123  %1 kg").arg(30000 + index * 10));
    p.end();
    if (!image.save(path, "jpeg", 90))
        throw std::runtime_error("cannot write the snapshot");
}

void setUp() {
    g = new Fixture;
    const QString site = g->dir.path();
    if (!InitSite(site, QStringLiteral(MERLEG_PROGRAM_DIR), g->reporter))
        throw std::runtime_error("cannot create the site");
    const QString settingsPath = QDir(site).filePath(QStringLiteral("vkp.ini"));
    g->data = std::make_unique<TData>(
        QStringLiteral(MERLEG_PROGRAM_DIR),
        CommandLine(QStringList{QStringLiteral("/P:") + site, QStringLiteral("/TMP:") + site}), g->reporter, g->clock);
    if (!g->data->Open(IniFile::load(settingsPath), settingsPath))
        throw std::runtime_error("the site does not open");
    g->store = QDir(site).filePath(QStringLiteral("kepek"));
    QDir().mkpath(g->store);
    QStringList names;
    for (int i = 1; i <= 10; ++i) {
        const QString name = QStringLiteral("img_(%1).jpg").arg(i);
        writeSnapshot(QDir(g->store).filePath(name), i);
        names << QLatin1Char('\\') + name;
    }
    RowBuilder row;
    row.AddValue(QStringLiteral("FLAG"), QStringLiteral("C"));
    row.AddValue(QStringLiteral("MEV"), 2024);
    row.AddValue(QStringLiteral("MSRSZ"), 1);
    row.AddValue(QStringLiteral("FRSZ"), QStringLiteral("ABC-123"));
    row.AddValue(QStringLiteral("BTTO"), 30100);
    row.AddValue(QStringLiteral("TARA"), 14000);
    row.AddValue(QStringLiteral("NETTO"), 16100);
    row.AddValue(QStringLiteral("BIMG"), names.join(QLatin1Char(',')));
    g->ticket = static_cast<int>(ExecSqlReturning(
        g->data->mkSQL(),
        row.BuildStatement(RowBuilder::Kind::Insert, QStringLiteral("TMERLEG"), QStringLiteral("RETURNING MERLEGID")),
        QStringLiteral("MERLEGID"), true));
}

// The view opened and painted, its gross photo button pressed, the gallery built, shown and painted with all
// ten thumbnails decoded. The pictures come from the disk cache after the first round, as they do on a site
// where the camera has just written them.
void BM_OpenTicketViewTenPictures(benchmark::State& state) {
    int thumbnails = 0;
    for (auto _ : state) {
        std::unique_ptr<TminiGaleria> gallery;
        TicketViewContext context;
        context.mkSQL = &g->data->mkSQL();
        context.fields = g->data->queries().extraFields();
        context.imageStore = g->store;
        context.showGallery = [&gallery](QWidget* owner, const QString& folder, const QString& list,
                                         const QString& title) {
            gallery = std::make_unique<TminiGaleria>(owner, folder, list, title);
            gallery->show();
        };
        TMerlegView view(context);
        if (!view.SetTicket(g->ticket))
            throw std::runtime_error("the ticket is gone");
        view.show();
        settle();
        view.btnbtto->click();
        if (!gallery || !gallery->WaitForThumbnails())
            throw std::runtime_error("the thumbnails did not come");
        gallery->repaint();
        settle();
        for (TeImage* t : gallery->Thumbnails())
            thumbnails += t->HasPicture();
        state.PauseTiming();
        gallery.reset();
        view.hide();
        state.ResumeTiming();
    }
    state.counters["thumbnails"] = benchmark::Counter(thumbnails, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_OpenTicketViewTenPictures)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// One thumbnail decoded on this thread, for the share of the decoding in the figure above.
void BM_ThumbnailOfOneSnapshot(benchmark::State& state) {
    const QString path = QDir(g->store).filePath(QStringLiteral("img_(1).jpg"));
    for (auto _ : state) {
        const PictureFile picture = ReadPictureAtWidth(path, GalleryLayout::kThumbWidth);
        if (picture.image.width() != GalleryLayout::kThumbWidth)
            throw std::runtime_error("the thumbnail did not decode");
        benchmark::DoNotOptimize(picture.image.constBits());
    }
    state.counters["fileMB"] = static_cast<double>(QFileInfo(path).size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_ThumbnailOfOneSnapshot)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    try {
        setUp();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    delete g;
    g = nullptr;
    benchmark::Shutdown();
    fb::ShutdownClient();
    return 0;
}
