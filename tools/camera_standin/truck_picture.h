// The picture of the camera stand-in: a truck on the weighbridge with the weight and the time written on it.
#pragma once

#include <QDateTime>
#include <QImage>
#include <QString>

namespace camera {

QImage TruckPicture(const QSize& size, int weightKg, const QDateTime& when, int number, const QString& caption);

} // namespace camera
