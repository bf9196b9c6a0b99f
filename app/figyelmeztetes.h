#pragma once

#include <QDate>

class QWidget;

namespace data {
class Table;
} // namespace data

// Longest warning text the doksi row holds; longer input is cut.
constexpr int FigyelmeztetesHossz = 100;

// The main window's command aFigyelmeztet on `doksi`'s current document. Without a warning
// day it asks for a day (starting at ma()) and a text and stores both; with one it offers to
// clear both. A cancel or No stores nothing; on an empty list nothing happens. A failing post
// leaves the row unchanged and reaches the caller as DbError.
void Figyelmeztet(QWidget* parent, data::Table& doksi, QDate (*ma)() = &QDate::currentDate);
