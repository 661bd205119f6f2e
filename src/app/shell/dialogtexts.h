#pragma once
#include <QTranslator>

// The texts of Qt's own file dialog (shown where the desktop offers none of its
// own) in Chinese, as the rest of the app: Qt ships no Chinese for them here.
class DialogTexts : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *sourceText, const char *disambiguation = nullptr,
                      int n = -1) const override;
};
