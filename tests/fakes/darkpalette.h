#pragma once
#include <QPalette>

// A dark desktop's window palette (the colours of KDE's Breeze Dark), for
// checking and picturing the app in the dark appearance.
QPalette darkPalette();
