#pragma once
class KeyValueStore;
class QWindow;

// Where the main window was when it was closed: its screen, place and size,
// stored under one key. A window whose screen is gone, or whose stored value
// cannot be read, keeps the size it was made with.
namespace WindowPlacement {
// Before the window is shown.
void restore(QWindow &window, const KeyValueStore &store);
// False when the place could not be written.
bool save(const QWindow &window, KeyValueStore &store);
}
