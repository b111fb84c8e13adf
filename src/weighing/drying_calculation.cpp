// Grain drying deductions: the three drying algorithms.
#include "weighing/drying_calculation.h"

#include "base/program_logs.h"
#include "base/text_utils.h"
#include "config/param_store.h"
#include "data/firebird.h"

#include <QMutex>
#include <QSet>
#include <cmath>
#include <limits>

namespace merleg {
namespace {

// The int limits are held as doubles so that a rounded double can be compared with them directly.
// Both are exactly representable.
constexpr double kIntMax = std::numeric_limits<int>::max();
constexpr double kIntMin = std::numeric_limits<int>::min();

// Nearest whole number, halves to the even neighbour; false when it does not fit a 32-bit integer.
bool nearest(double x, qint64& out) {
    if (!std::isfinite(x))
        return false;
    const double r = std::nearbyint(x); // the default rounding mode rounds halves to even
    // The 32-bit range is checked even though out is 64-bit, because ComputeDrying later stores
    // each part in an int.
    if (r > kIntMax || r < kIntMin)
        return false;
    out = static_cast<qint64>(r);
    return true;
}

// This checks results of qint64 subtractions, which may leave the int range although each rounded
// input fitted.
bool fits(qint64 v) {
    return v >= static_cast<qint64>(kIntMin) && v <= static_cast<qint64>(kIntMax);
}

// A measurement that is not a number counts as 0.
double finiteOrZero(double x) {
    return std::isfinite(x) ? x : 0.0;
}

// The parts are kept in qint64 so that the differences taken from N cannot overflow before fits
// checks them.
struct Parts {
    qint64 elorosta = 0;
    qint64 rosta = 0;
    qint64 vizelvonas = 0;
    qint64 tiszta = 0;
};

// Water left after drying a to base moisture V from moisture M; a base moisture of 100 % or more
// would divide by zero (or flip the sign), so it removes no water.
double driedWeight(double a, double M, double V, DryingNote* note) {
    // Written as !(V < 100), the test also catches a NaN base moisture.
    if (!(V < 100.0)) {
        if (note)
            *note = DryingNote::BaseMoistureTooHigh;
        return a;
    }
    // Example: a=1000, M=20, V=14 gives 80*1000/86 = 930.23. When M < V the formula exceeds a, and
    // the clamp keeps drying from adding weight.
    double d = (100.0 - M) * a / (100.0 - V);
    if (d > a)
        d = a;
    return d;
}

// Example: N=10000, I=2, M=20, V=14, F=0.1 gives s=200 and a=9800. Then d=9116.28 rounds to 9116
// clean and w=684. The water is round(752.4)=752, and clean is recomputed as 10000-200-752=9048.
// This recomputation makes the parts sum to N; when it would go negative, the water takes
// everything left after screening.
bool algorithm1(qint64 N, double I, double M, double V, double F, Parts& p, DryingNote* note) {
    p.elorosta = 0;
    const double s = static_cast<double>(N) * I / 100.0;
    const double a = static_cast<double>(N) - s;
    const double d = driedWeight(a, M, V, note);
    if (!nearest(d, p.tiszta) || !nearest(s, p.rosta))
        return false;
    const qint64 w = N - p.rosta - p.tiszta;
    if (!nearest((1.0 + F) * static_cast<double>(w), p.vizelvonas))
        return false;
    p.tiszta = N - p.rosta - p.vizelvonas;
    if (p.tiszta < 0) {
        p.tiszta = 0;
        p.vizelvonas = N - p.rosta;
    }
    return true;
}

// Impurity counts as at least 2 %. The deduction percentage is the amount by which M+I2 exceeds
// V+2. Example: N=10000, I=1 (counted as 2), M=18, V=14 gives 20-16=4 %, so clean is 9600 and
// water is 400.
bool algorithm2(qint64 N, double I, double M, double V, Parts& p) {
    p.elorosta = 0;
    p.rosta = 0;
    const double I2 = I < 2.0 ? 2.0 : I;
    const double n = static_cast<double>(N);
    double d = n;
    if (M + I2 > V + 2.0)
        d = n - (M + I2 - (V + 2.0)) * n / 100.0;
    if (d > n)
        d = n;
    if (!nearest(d, p.tiszta))
        return false;
    p.vizelvonas = N - p.tiszta;
    return true;
}

// Pre-screening P % comes off first. The rest is dried, and screening is I % of the dried weight.
// Water takes the remainder, so the four parts sum to N. Example: N=10000, P=1, M=20, V=14, I=2
// gives 100 pre-screening, d=9209.30, screening 184, clean round(9025.11)=9025 and water 691.
bool algorithm3(qint64 N, double I, double M, double V, double P, Parts& p, DryingNote* note) {
    if (!nearest(static_cast<double>(N) * P / 100.0, p.elorosta))
        return false;
    const double a = static_cast<double>(N - p.elorosta);
    const double d = driedWeight(a, M, V, note);
    const double s = d * I / 100.0;
    if (!nearest(d - s, p.tiszta) || !nearest(s, p.rosta))
        return false;
    p.vizelvonas = N - p.elorosta - p.rosta - p.tiszta;
    return true;
}

// This state is shared by all threads; the set and the sink are touched only under g_noteMutex.
QMutex g_noteMutex;
QSet<qint64> g_notedArticles;
std::function<void(const QString&)> g_noteSink;

void noteOnce(int cikk, DryingNote note, double baseMoisture) {
    // The note kind goes in the high 32 bits and the article id, as unsigned, in the low bits.
    // Each kind is therefore reported once per article.
    const qint64 key = (static_cast<qint64>(note) << 32) | static_cast<quint32>(cikk);
    std::function<void(const QString&)> sink;
    {
        QMutexLocker lock(&g_noteMutex);
        if (g_notedArticles.contains(key))
            return;
        g_notedArticles.insert(key);
        // The sink is copied under the lock and called after the lock is released. A sink that
        // calls SetDryingNoteSink therefore does not block on the non-recursive mutex.
        sink = g_noteSink;
    }
    const QString text =
        note == DryingNote::BaseMoistureTooHigh
            ? QStringLiteral("Article %1: base moisture %2 % is not below 100 %; no water removal is computed")
                  .arg(cikk)
                  .arg(baseMoisture)
            : QStringLiteral("Article %1: the drying inputs give weights out of range; no deduction is computed")
                  .arg(cikk);
    if (sink)
        sink(text);
    else
        WriteErrorLog(text, QStringLiteral("EDryingParameter"), QStringLiteral("Szaritaskalkulacio"));
}

} // namespace

bool ComputeDrying(int netto, int algorithm, double szemet, double viz, const ArticleDrying& article,
                   double preScreeningPercent, DryingResult& out, DryingNote* note) {
    if (algorithm < 0 || algorithm > 3)
        return false;
    if (note)
        *note = DryingNote::None;
    const qint64 N = netto;
    const double I = finiteOrZero(szemet);
    const double M = finiteOrZero(viz);
    // A NaN base moisture becomes 100, which driedWeight reports as BaseMoistureTooHigh. The other
    // measurements that are not finite become 0.
    const double V = std::isnan(article.baseMoisture) ? 100.0 : article.baseMoisture;
    const double F = finiteOrZero(article.factor);
    const double P = finiteOrZero(preScreeningPercent);

    Parts p;
    bool ok = true;
    switch (algorithm) {
    case 0:
        p.tiszta = N;
        break;
    case 1:
        ok = algorithm1(N, I, M, V, F, p, note);
        break;
    case 2:
        ok = algorithm2(N, I, M, V, p);
        break;
    case 3:
        ok = algorithm3(N, I, M, V, P, p, note);
        break;
    }
    if (!ok || !fits(p.elorosta) || !fits(p.rosta) || !fits(p.vizelvonas) || !fits(p.tiszta)) {
        // Absurd inputs must not produce garbage weights: the ticket then keeps its whole net as clean.
        if (note)
            *note = DryingNote::OutOfRange;
        p = Parts{};
        p.tiszta = N;
    }
    // Each part has passed fits, so these casts keep its value.
    out.elorosta = static_cast<int>(p.elorosta);
    out.rosta = static_cast<int>(p.rosta);
    out.vizelvonas = static_cast<int>(p.vizelvonas);
    out.tiszta = static_cast<int>(p.tiszta);
    return true;
}

DatabaseArticleDrying::DatabaseArticleDrying(fb::Connection& weighing) : weighing_(weighing) {}

DatabaseArticleDrying::~DatabaseArticleDrying() = default;

// A NULL column reads as 0. An unknown id leaves all three zeros. commitRetaining ends the read
// while keeping the statement's transaction context.
ArticleDrying DatabaseArticleDrying::CikkSzaritasAdatok(int cikk) {
    ArticleDrying result;
    if (cikk <= 0)
        return result;
    fb::Statement st(weighing_);
    st.prepare(QStringLiteral("select viz,vizfaktor,tarveszt from tcikk where cikkid=:cikkid"));
    st.bind(QStringLiteral("cikkid"), cikk);
    st.execute();
    if (st.next()) {
        result.baseMoisture = st.isNull(0) ? 0.0 : st.value(0).toDouble();
        result.factor = st.isNull(1) ? 0.0 : st.value(1).toDouble();
        result.storageLoss = st.isNull(2) ? 0.0 : st.value(2).toDouble();
    }
    st.close();
    st.transaction().commitRetaining();
    return result;
}

// Results for ids of 0 or less and for unknown ids are cached too, so they are not read again.
ArticleDrying CachedArticleDrying::CikkSzaritasAdatok(int cikk) {
    const auto it = cache_.constFind(cikk);
    if (it != cache_.constEnd())
        return it.value();
    const ArticleDrying values = source_.CikkSzaritasAdatok(cikk);
    cache_.insert(cikk, values);
    return values;
}

DryingSettings DryingSettings::FromTexts(const QString& termenyszaritas, const QString& elorosta) {
    DryingSettings s;
    const int mode = StrToIntDigits(termenyszaritas);
    s.mode = mode >= 1 && mode <= 3 ? mode : 0;
    // The percentage depends on the trimmed text itself, not on the parsed mode. A text that
    // parses to 3 but is not exactly "3" gets mode 3 with no pre-screening.
    s.preScreeningPercent = termenyszaritas.trimmed() == QLatin1String("3") ? StrToFloatLoose(elorosta) : 0.0;
    return s;
}

DryingSettings DryingSettings::FromParams() {
    return FromTexts(GetParam(QStringLiteral("prg.termenyszaritas"), QStringLiteral("0")),
                     GetParam(QStringLiteral("elsz.elorosta"), QStringLiteral("0")));
}

void Szaritaskalkulacio(int netto, int cikk, int algorithm, double szemet, double viz, DryingResult& out,
                        ArticleDryingSource& articles, double preScreeningPercent) {
    if (algorithm < 0 || algorithm > 3)
        return;
    // An out-of-range algorithm returns earlier, leaving out untouched.
    const ArticleDrying article = algorithm == 0 ? ArticleDrying{} : articles.CikkSzaritasAdatok(cikk);
    DryingNote note = DryingNote::None;
    ComputeDrying(netto, algorithm, szemet, viz, article, preScreeningPercent, out, &note);
    if (note != DryingNote::None)
        noteOnce(cikk, note, article.baseMoisture);
}

// Installing a sink also forgets which articles were noted, so notes are reported again to the new
// sink.
void SetDryingNoteSink(std::function<void(const QString&)> sink) {
    QMutexLocker lock(&g_noteMutex);
    g_noteSink = std::move(sink);
    g_notedArticles.clear();
}

} // namespace merleg
