#pragma once

#include <QDialog>
#include <QStringList>

class QListWidget;
class QPushButton;

// Database chooser: lists the configured databases, returns the chosen position.
class Tfrm_AdatbazisNyitBDE : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_AdatbazisNyitBDE(QWidget* parent = nullptr);

    void setEntries(const QStringList& names, const QStringList& entries);
    int selectedIndex() const;

    QListWidget* ListBox1;
    QPushButton* Button1;
    QPushButton* Button2;

private:
    void Button1Click();
    void ListBox1DblClick();
    QStringList entries_;
};

// Shows the chooser with `nevek` (one name per line) and the whole entries in the same order;
// returns the 0-based position chosen, or -1 when cancelled.
int AdatbazisValasztas(const QString& nevek, const QStringList& bejegyzesek, const QString& ablakcim);
