// Test entry: a QApplication for widget tests, and a private XDG data home so no test
// touches the user's real configuration.
#include "data/jelszo.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    // Every new database hashes its administrator's password: cheap hashes keep fixtures fast.
    data::JelszoKoltsegTeszthez(1, 8192);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
