// Grain drying deductions: the three drying algorithms that turn a net weight with measured moisture and
// impurity into pre-screening, screening and water-removal losses and a clean weight.
#pragma once

#include <QHash>
#include <QString>
#include <functional>

namespace merleg {

namespace fb {
class Connection;
class Statement;
} // namespace fb

// The drying values of one article (TCIKK): base moisture %, water-removal factor, storage loss %.
struct ArticleDrying {
    double baseMoisture = 0;
    double factor = 0;
    double storageLoss = 0;
};

// The four results of a drying calculation in kg; they always add up to the net weight.
struct DryingResult {
    int elorosta = 0;
    int rosta = 0;
    int vizelvonas = 0;
    int tiszta = 0;
    bool operator==(const DryingResult&) const = default;
};

// What a calculation had to work around (reported once per article by Szaritaskalkulacio).
enum class DryingNote {
    None,
    BaseMoistureTooHigh, // base moisture of 100 % or more (or not a number): no water removal
    OutOfRange,          // the inputs give weights beyond the integer range: no deduction at all
};

// The pure calculation. Returns false, leaving out untouched, when the algorithm is not 0 to 3.
// preScreeningPercent is used by algorithm 3 only, the factor by algorithm 1 only.
bool ComputeDrying(int netto, int algorithm, double szemet, double viz, const ArticleDrying& article,
                   double preScreeningPercent, DryingResult& out, DryingNote* note = nullptr);

// Where the calculation gets an article's drying values.
class ArticleDryingSource {
public:
    virtual ~ArticleDryingSource() = default;
    // Base moisture, factor and storage loss of the article; zeros for an id of 0 or less or an unknown id.
    virtual ArticleDrying CikkSzaritasAdatok(int cikk) = 0;
};

// Reads TCIKK through a statement of its own on the weighing database.
class DatabaseArticleDrying : public ArticleDryingSource {
public:
    explicit DatabaseArticleDrying(fb::Connection& weighing);
    ~DatabaseArticleDrying() override;
    ArticleDrying CikkSzaritasAdatok(int cikk) override;

private:
    fb::Connection& weighing_;
};

// Remembers each article's values after the first read (for a run over many tickets).
class CachedArticleDrying : public ArticleDryingSource {
public:
    explicit CachedArticleDrying(ArticleDryingSource& source) : source_(source) {}
    ArticleDrying CikkSzaritasAdatok(int cikk) override;

private:
    ArticleDryingSource& source_;
    QHash<int, ArticleDrying> cache_;
};

// The site's drying settings: prg.termenyszaritas (1, 2 or 3 selects the algorithm, anything else 0) and
// elsz.elorosta, which counts only when prg.termenyszaritas is exactly "3".
struct DryingSettings {
    int mode = 0;
    double preScreeningPercent = 0;
    static DryingSettings FromTexts(const QString& termenyszaritas, const QString& elorosta);
    // From the active parameter store (a missing prg.termenyszaritas means no drying).
    static DryingSettings FromParams();
};

// The calculation as every caller runs it: the article's values are read (not for algorithm 0), and an
// article whose base moisture makes the formula meaningless is logged once per run.
void Szaritaskalkulacio(int netto, int cikk, int algorithm, double szemet, double viz, DryingResult& out,
                        ArticleDryingSource& articles, double preScreeningPercent);

// Where the once-per-article notes go (the error log by default; tests install their own).
void SetDryingNoteSink(std::function<void(const QString&)> sink);

} // namespace merleg
