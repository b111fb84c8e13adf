// The browsable master tables and their quick-search columns.
#include "masterdata/browse_sources.h"

#include "data/firebird.h"
#include "weighing/data_queries.h"

namespace merleg {
namespace {

bool isActive(const QVariant& aktiv) {
    // A null AKTIV counts as active; otherwise a row is active when its value converts to a
    // non-zero integer.
    return aktiv.isNull() || aktiv.toInt() != 0;
}

} // namespace

BrowseSources::BrowseSources(fb::Connection& weighing) {
    // Each dataset is built without a Qt parent and is owned by its unique_ptr.
    auto make = [&](const char* name, const char* sql, const char* key, const char* columns, const char* prefix) {
        return std::make_unique<BrowseDataset>(weighing, QString::fromLatin1(name), QString::fromLatin1(sql),
                                               QString::fromLatin1(key), QString::fromLatin1(columns),
                                               QString::fromLatin1(prefix));
    };
    // These ORDER BY columns are what defaultSortColumn falls back to when no name order is set.
    cikk_ = make("tblcikk", "SELECT * FROM TCIKK ORDER BY CIKKNEV", "CIKKID", "CIKKNEV", "tcikk");
    partner_ = make("tblpartner", "SELECT * FROM TPARTNER ORDER BY PARTNERNEV", "PARTNERID", "PARTNERNEV", "tpartner");
    mnem_ = make("tblmnem", "SELECT * FROM TMNEM ORDER BY MNEMID", "MNEMID", "ROVIDNEV,HOSSZUNEV", "tmnem");
    gk_ = make("tblgk", "SELECT * FROM TGK ORDER BY FRSZ", "GKID", "FRSZ", "tgk");
    orszag_ = make("tblorszag", "SELECT * FROM TORSZAG ORDER BY KOD", "KOD", "NEV", "torszag");
    gkOrszag_ = make("tblGkOrszag", "SELECT * FROM TGKORSZAG ORDER BY KOD", "KOD", "NEV", "tgkorszag");
    // qrykod has no ORDER BY. Its :ptabla parameter is bound from the value that codes() stores.
    kod_ = make("qrykod", "select *\nfrom tkod\nwhere tabla=:ptabla", "KODID", "NEV", "tkod");
    // Names in the order of the interface language; vehicles, countries and movement types keep the order of
    // their plates, codes and numbers.
    cikk_->setNameOrder(QStringLiteral("CIKKNEV"));
    partner_->setNameOrder(QStringLiteral("PARTNERNEV"));
    kod_->setNameOrder(QStringLiteral("NEV"));

    // The partner's address and the movement type's description, with a "* " for inactive rows.
    partner_->addCalculated({QStringLiteral("cim"),
                             [](const BrowseDataset::RowValue& row) -> QVariant {
                                 return PartnerAddressText(isActive(row(QStringLiteral("AKTIV"))),
                                                           row(QStringLiteral("CIM_VAROS")).toString(),
                                                           row(QStringLiteral("CIM_UTCA")).toString());
                             },
                             16});
    mnem_->addCalculated({QStringLiteral("megj"),
                          [](const BrowseDataset::RowValue& row) -> QVariant {
                              return MoveTypeDescriptionText(isActive(row(QStringLiteral("AKTIV"))),
                                                             row(QStringLiteral("HOSSZUNEV")).toString());
                          },
                          20});
}

BrowseSources::~BrowseSources() = default;

BrowseDataset& BrowseSources::codes(const QString& field) {
    // Closing forces the next Open to read the rows of the new field, even when the dataset was
    // open for another. The caller still has to Open it, and every call returns the same object.
    kod_->Close();
    kod_->setParameter(QStringLiteral("ptabla"), field);
    return *kod_;
}

QString BrowseSources::codesField() const {
    // This gives the field last passed to codes(), or an empty text before the first call.
    return kod_->parameter(QStringLiteral("ptabla")).toString();
}

void BrowseSources::retitle() {
    // All seven datasets are retitled.
    for (BrowseDataset* d :
         {cikk_.get(), partner_.get(), mnem_.get(), gk_.get(), orszag_.get(), gkOrszag_.get(), kod_.get()})
        d->retitle();
}

} // namespace merleg
