// The browsable master tables of the weighing database, one dataset each with its quick search: articles,
// partners (and carriers), movement types, vehicles, the codes of the extra fields and the two country lists.
#pragma once

#include "masterdata/browse_dataset.h"

#include <memory>

namespace merleg {

class BrowseSources {
public:
    explicit BrowseSources(fb::Connection& weighing);
    ~BrowseSources();
    BrowseSources(const BrowseSources&) = delete;
    BrowseSources& operator=(const BrowseSources&) = delete;

    BrowseDataset& articles() { return *cikk_; }           // tblcikk
    BrowseDataset& partners() { return *partner_; }        // tblpartner
    BrowseDataset& moveTypes() { return *mnem_; }          // tblmnem
    BrowseDataset& vehicles() { return *gk_; }             // tblgk
    BrowseDataset& countries() { return *orszag_; }        // tblorszag
    BrowseDataset& plateCountries() { return *gkOrszag_; } // tblGkOrszag
    // qrykod: the codes of one extra field (TKOD rows whose TABLA is the field's name).
    BrowseDataset& codes(const QString& field);
    // The field whose codes the codes query holds now (a new code belongs to it).
    QString codesField() const;

    // Column titles again in the current language.
    void retitle();

private:
    std::unique_ptr<BrowseDataset> cikk_, partner_, mnem_, gk_, orszag_, gkOrszag_, kod_;
};

} // namespace merleg
