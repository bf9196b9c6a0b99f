#pragma once

#include <QIcon>
#include <QString>

namespace ui {

// Freedesktop icon theme with Breeze as fallback; also under the offscreen platform, where
// Qt searches no system icon folder by itself.
void IkonTemaBeallit();
// A themed icon by freedesktop name.
QIcon Ikon(const QString& name);

} // namespace ui
