#pragma once

#include "jelentes.h"

#include <QDialog>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QScrollArea;
class QTimer;
class QToolBar;

namespace reports {

class Lapnezet;

// The preview of a report: one page at a time at the chosen zoom (80 % at first), page
// navigation, printing and saving as PDF. Titled with the report's title.
class Tfrm_Nyomtatasikep : public QDialog {
    Q_OBJECT
public:
    Tfrm_Nyomtatasikep(const Jelentes& j, QWidget* parent = nullptr);
    ~Tfrm_Nyomtatasikep() override;

    int aktualis() const { return oldal_; }    // 0-based
    int nagyitas() const { return nagyitas_; } // per cent
    void oldalra(int index);
    void nagyitasBeallit(int szazalek);
    QString oldalFelirat() const;

    QToolBar* ToolBar1;
    QComboBox* cbNagyitas;
    QLabel* lOldal;
    QAction* aElso;
    QAction* aElozo;
    QAction* aKovetkezo;
    QAction* aUtolso;
    QAction* aNyomtat;
    QAction* aPdf;
    QAction* aBezar;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void frissit();
    void szamolTovabb();
    void nyomtat();
    void pdfMent();

    const Jelentes& j_;
    std::unique_ptr<Tordelo> tordelo_;
    QScrollArea* gorgeto_;
    Lapnezet* lap_;
    QTimer* szamolo_;
    int oldal_ = 0;
    int nagyitas_ = 80;
};

// Where a finished report goes. Tests replace it to read the report instead.
class KimenetHook {
public:
    virtual ~KimenetHook() = default;
    virtual void elonezet(QWidget* parent, const Jelentes& j) = 0;
    virtual void nyomtat(QWidget* parent, const Jelentes& j) = 0;
};
void setKimenetHook(KimenetHook* hook); // nullptr: the real preview and printer

// Shows the preview modally; returns when it is closed.
void Elonezet(QWidget* parent, const Jelentes& j);
// Prints every page once on the default printer, without a dialog; a missing printer or a
// printer failure is reported.
void Nyomtat(QWidget* parent, const Jelentes& j);

} // namespace reports
