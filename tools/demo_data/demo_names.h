// The names the demo data is made of: Hungarian partners, towns, articles with drying values,
// movement types and remarks.
#pragma once

#include <QString>
#include <vector>

namespace merleg::demo {

struct DemoPartner {
    const char* name;
    const char* town;
    const char* postcode;
    bool carrier;
};

struct DemoArticle {
    const char* name;
    const char* code; // VTSZ
    const char* unit; // MEGYS, empty for bulk goods
    double baseMoisture;
    double factor;
    double storageLoss;
    double moistureLow, moistureHigh; // measured moisture at intake
    bool grain;
};

struct DemoMoveType {
    const char* shortName;
    const char* longName;
    const char* kind; // B, K, X
    bool drying;
    bool pieces;
    bool container;
    bool perPiece;
    const char* def;
    const char* deliveryPattern;
};

const std::vector<DemoPartner>& Partners();
const std::vector<const char*>& Streets();
const std::vector<DemoArticle>& Articles();
const std::vector<DemoMoveType>& MoveTypes();
const std::vector<const char*>& Remarks();
const std::vector<const char*>& Fields(); // parcels for the "tabla" extra field

} // namespace merleg::demo
