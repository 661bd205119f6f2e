/*
 * Builds a fixed dark palette in code, so its listed colours do not depend on the desktop the
 * tests run on.
 */
#include "darkpalette.h"

QPalette darkPalette()
{
    QPalette p;
    // QPalette::All covers the active, inactive and disabled groups alike, so disabled controls
    // get the same colours as enabled ones.
    const auto set = [&p](QPalette::ColorRole role, const char *colour) {
        p.setColor(QPalette::All, role, QColor(QLatin1StringView(colour)));
    };
    set(QPalette::Window, "#202326");
    set(QPalette::WindowText, "#fcfcfc");
    set(QPalette::Base, "#141618");
    set(QPalette::AlternateBase, "#1d1f22");
    set(QPalette::Text, "#fcfcfc");
    set(QPalette::Button, "#292c30");
    set(QPalette::ButtonText, "#fcfcfc");
    set(QPalette::PlaceholderText, "#a1a9b1");
    set(QPalette::Highlight, "#3daee9");
    set(QPalette::HighlightedText, "#fcfcfc");
    set(QPalette::Light, "#40464c");
    set(QPalette::Midlight, "#33383c");
    set(QPalette::Mid, "#1e2023");
    set(QPalette::Dark, "#0f1012");
    set(QPalette::Shadow, "#080909");
    set(QPalette::ToolTipBase, "#292c30");
    set(QPalette::ToolTipText, "#fcfcfc");
    set(QPalette::Link, "#1d99f3");
    return p;
}
