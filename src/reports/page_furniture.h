// The texts every run-time report carries on each page: when it was made, at the top, and "page x / y" at the
// bottom right, both in italics.
#pragma once

#include <QDateTime>

namespace merleg {

struct TRaveMake;

// Adds both texts to make's page (after Init and SetFont, before the region).
void AddMadeAtAndPageNumber(TRaveMake& make, const QDateTime& now);

} // namespace merleg
