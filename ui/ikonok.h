#pragma once

#include <QIcon>
#include <QString>

namespace ui {

// Freedesktop icon theme with Breeze as fallback; also under the offscreen platform, where
// Qt searches no system icon folder by itself.
void IkonTemaBeallit();
// A themed icon by freedesktop name.
QIcon Ikon(const QString& name);

// Pictures that several windows show for the same thing, so they look the same everywhere.
inline const QString kIkonTorol = QStringLiteral("trash-empty"); // delete: a plain bin, never pale
inline const QString kIkonFigyelmeztetes = QStringLiteral("emblem-warning"); // the warning command and "!"
inline const QString kIkonKiad = QStringLiteral("document-export");          // lend: the document goes out
inline const QString kIkonVissza = QStringLiteral("document-import");        // take back: it comes in

} // namespace ui
