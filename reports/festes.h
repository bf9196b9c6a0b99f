#pragma once

#include "jelentes.h"

#include <QImage>
#include <functional>

class QPagedPaintDevice;
class QPainter;

namespace reports {

// Draws a laid-out page; `pxMm` device pixels to a millimetre, origin at the paper's corner.
void OldalFest(QPainter& p, const Oldal& o, double pxMm);
// The page as a white A4 picture at `dpi`.
QImage OldalKep(const Oldal& o, double dpi);

// Progress of a long output: pages done of all; returns false to stop.
using Haladas = std::function<bool(int kesz, int osszes)>;

// Every page onto a paged device (a printer or a PDF writer) set to A4 portrait with the
// origin at the paper's corner. False when stopped through `halad`.
bool Kiir(Tordelo& t, QPagedPaintDevice& eszkoz, const Haladas& halad = {});
// Writes the report as a PDF file. False when stopped (the file is then removed); a file that
// cannot be written throws std::runtime_error with a Hungarian message.
bool PdfIr(const Jelentes& j, const QString& fajl, const Haladas& halad = {});

} // namespace reports
