#pragma once
#include <QByteArray>
#include <QImage>

// Scene stills as the Anitabi image host sends them at phone width (h360):
// 640 × 360 JPEGs of a hue of their own, with grain, about as large as real ones.
namespace StillBodies {
QImage image(int n);
QByteArray jpeg(int n);
}
