#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The about box: logo, program name and version, the maker and the contact details.
class Tfrm_Nevjegy : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_Nevjegy(QWidget* parent = nullptr);

    QLabel* ProgramIcon;
    QLabel* ProductName;
    QLabel* Copyright;
    QLabel* Cim;
    QLabel* Elerhetoseg;
    QLabel* Kapcsolat;
    QPushButton* OKButton;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool megjelent_ = false;
};
