#pragma once
class QQmlEngine;

// What every engine that shows kelvo's views needs: the import path of the
// packaged module and the symbol image provider.
void setUpEngine(QQmlEngine &engine);
