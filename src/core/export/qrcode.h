#pragma once
#include <QByteArray>
#include <QList>

// A QR code (libqrencode) as its modules: medium error correction, the text
// in byte mode, case kept. Callable from any thread.
struct QrCode {
    int size = 0;        // modules a side, without the quiet zone; 0 when it did not fit
    QList<bool> modules; // row by row, true where dark

    bool dark(int x, int y) const { return modules[qsizetype(y) * size + x]; }
    static QrCode encode(const QByteArray &text);
};
