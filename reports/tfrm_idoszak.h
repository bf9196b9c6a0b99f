#pragma once

#include <QDate>
#include <QDialog>

class QDateEdit;
class QPushButton;

namespace reports {

// "Időszak megadása": the first and last day of a period, with up/down buttons. The two days
// are not compared (a reversed period simply finds nothing).
class Tfrm_Idoszak : public QDialog {
    Q_OBJECT
public:
    Tfrm_Idoszak(const QDate& tol, const QDate& ig, QWidget* parent = nullptr);

    QDateEdit* eAlso;
    QDateEdit* eFelso;
    QPushButton* Button1; // OK
    QPushButton* Button2; // Mégsem
};

// Shows the period dialog with the proposed days; on OK true with the chosen days in `tol` and
// `ig`, on Cancel false and both unchanged.
bool IdoszakBeker(QDate& tol, QDate& ig, QWidget* parent = nullptr);

// The period proposed: one calendar month before `ma` (the month's last day when it is
// shorter) to `ma`.
void JavasoltIdoszak(const QDate& ma, QDate& tol, QDate& ig);

} // namespace reports
