#pragma once

#include <QDate>
#include <QDialog>

class QDateEdit;
class QPushButton;

// "Dátum megadása": one day picked with up/down buttons. Keeps the font of its design and
// stores its place under "frm_Datum".
class Tfrm_Datum : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_Datum(const QDate& nap, QWidget* parent = nullptr);

    QDateEdit* eAlso;
    QPushButton* Button1; // OK
    QPushButton* Button2; // Mégsem

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool megjelent_ = false;
};

// Shows Tfrm_Datum modally starting at `nap`. On OK returns true with the picked day in `nap`;
// on Cancel returns false and leaves `nap` as it was.
bool DatumBekeres(QDate& nap, QWidget* parent = nullptr);
