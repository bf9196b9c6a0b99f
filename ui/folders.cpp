/*
 * Thin wrappers that ask QStandardPaths for the writable shared-data and documents folders.
 */
#include "folders.h"

#include <QStandardPaths>

namespace ui {

QString KozosAdatMappa() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString DokumentumMappa() {
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

} // namespace ui
