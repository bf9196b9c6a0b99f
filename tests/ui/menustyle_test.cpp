/*
 * Checks the style returned by ui::SajatMenuStilus by drawing single menu items into images and
 * testing chosen pixels. It also checks that ui::SajatMenuRajz puts that style on every menu
 * reachable from a window. item builds a 200 x 30 enabled option with the application palette and
 * font. render paints that option over magenta, and darkPixels counts near-black pixels in an
 * area.
 */
#include "ui/menustyle.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Colours the style is expected to paint: the hot background, the resting background, the hot
// frame and the separator line.
const QColor kPeach{222, 170, 141};
const QColor kLightGrey{222, 222, 222};
const QColor kFrame{128, 128, 128};
const QColor kSeparator{162, 162, 162};

QStyleOptionMenuItem item(const QString& text, QStyle::State state = QStyle::State_Enabled) {
    QStyleOptionMenuItem opt;
    opt.rect = QRect(0, 0, 200, 30);
    opt.palette = QApplication::palette();
    opt.font = QApplication::font();
    opt.fontMetrics = QFontMetrics(opt.font);
    opt.text = text;
    opt.state = state;
    opt.menuItemType = QStyleOptionMenuItem::Normal;
    opt.checkType = QStyleOptionMenuItem::NotCheckable;
    opt.maxIconWidth = 16;
    return opt;
}

QImage render(const QStyleOptionMenuItem& opt, QStyle::ControlElement element = QStyle::CE_MenuItem) {
    QImage img(opt.rect.size(), QImage::Format_RGB32);
    // A pixel the style leaves unpainted stays magenta and so fails a colour check.
    img.fill(Qt::magenta);
    QPainter p(&img);
    ui::SajatMenuStilus()->drawControl(element, &opt, &p, nullptr);
    return img;
}

QColor at(const QImage& img, int x, int y) {
    return img.pixelColor(x, y);
}

// Pixels darker than `limit` in every channel inside `area`.
int darkPixels(const QImage& img, const QRect& area, int limit = 100) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = img.pixelColor(x, y);
            // A pixel counts only if all three channels are below the limit.
            n += c.red() < limit && c.green() < limit && c.blue() < limit;
        }
    return n;
}

TEST(MenuStyle, DropDownItemsGrowBarItemsKeepTheirSize) {
    auto* proxy = qobject_cast<QProxyStyle*>(ui::SajatMenuStilus());
    ASSERT_NE(proxy, nullptr);
    const QStyleOptionMenuItem opt = item("Mentés");
    const QSize content(80, 18);
    // Drop-down items come out 50 wider and 4 taller than the base style makes them, while bar
    // items keep the base size.
    EXPECT_EQ(proxy->sizeFromContents(QStyle::CT_MenuItem, &opt, content, nullptr),
              proxy->baseStyle()->sizeFromContents(QStyle::CT_MenuItem, &opt, content, nullptr) +
                  QSize(50, 4));
    EXPECT_EQ(proxy->sizeFromContents(QStyle::CT_MenuBarItem, &opt, content, nullptr),
              proxy->baseStyle()->sizeFromContents(QStyle::CT_MenuBarItem, &opt, content, nullptr));
}

TEST(MenuStyle, DropDownItemColours) {
    const QImage normal = render(item("Mentés\tCtrl+S"));
    const QImage hot = render(item("Mentés\tCtrl+S", QStyle::State_Enabled | QStyle::State_Selected));
    // At rest the item is light grey right up to its corner.
    EXPECT_EQ(at(normal, 100, 3), kLightGrey);
    EXPECT_EQ(at(normal, 1, 1), kLightGrey);
    // When selected, the inside turns peach.
    EXPECT_EQ(at(hot, 100, 3), kPeach);
    EXPECT_EQ(at(hot, 100, 1), kFrame); // the frame one pixel inside the item
    EXPECT_EQ(at(hot, 1, 15), kFrame);

    QStyleOptionMenuItem sep = item("");
    sep.menuItemType = QStyleOptionMenuItem::Separator;
    sep.rect = QRect(0, 0, 200, 9);
    const QImage line = render(sep);
    // The 9-pixel separator draws its line on the middle row, row 4, with light grey above and
    // below.
    EXPECT_EQ(at(line, 100, 4), kSeparator);
    EXPECT_EQ(at(line, 100, 1), kLightGrey);
    EXPECT_EQ(at(line, 100, 7), kLightGrey);
}

TEST(MenuStyle, TickedItemShowsABulletInThePictureColumn) {
    QStyleOptionMenuItem ticked = item("Tároló szűrő");
    ticked.checkType = QStyleOptionMenuItem::NonExclusive;
    ticked.checked = true;
    QStyleOptionMenuItem unticked = ticked;
    unticked.checked = false;
    const QRect pictureColumn(0, 0, 26, 30);
    // A tick draws a dark bullet in the first 26 pixels; without the tick, that column has no dark
    // pixel.
    EXPECT_GT(darkPixels(render(ticked), pictureColumn), 4);
    EXPECT_EQ(darkPixels(render(unticked), pictureColumn), 0);
}

TEST(MenuStyle, DisabledTextIsGrey) {
    const QImage enabled = render(item("Törlés"));
    const QImage disabled = render(item("Törlés", QStyle::State_None));
    EXPECT_GT(darkPixels(enabled, enabled.rect()), 0);
    // Disabled text has no pixel below 100 in every channel, yet some below 140, so the text is
    // drawn in grey rather than left out.
    EXPECT_EQ(darkPixels(disabled, disabled.rect()), 0);
    EXPECT_GT(darkPixels(disabled, disabled.rect(), 140), 0); // the text is there, in grey
}

TEST(MenuStyle, CaptionsShowWithoutAccelMarks) {
    for (const auto element : {QStyle::CE_MenuItem, QStyle::CE_MenuBarItem}) {
        // An & before a letter leaves the picture unchanged. A doubled && draws the same as the
        // text with two spaces in its place.
        EXPECT_EQ(render(item("&Fájl"), element), render(item("Fájl"), element)) << element;
        EXPECT_EQ(render(item("Ki && be"), element), render(item("Ki  be"), element)) << element;
        EXPECT_NE(render(item("Fájl"), element), render(item("Fájo"), element)) << element; // text is drawn
    }
}

TEST(MenuStyle, BarItemIsPeachOnlyWhenSelected) {
    QStyleOptionMenuItem bar = item("&Fájl");
    bar.menuItemType = QStyleOptionMenuItem::Normal;
    const QImage normal = render(bar, QStyle::CE_MenuBarItem);
    bar.state |= QStyle::State_Selected;
    const QImage hot = render(bar, QStyle::CE_MenuBarItem);
    // At rest, a bar item shows the palette's Button colour. When selected it turns peach with a
    // frame at (1, 1), while the corner pixel stays Button.
    EXPECT_EQ(at(normal, 3, 3), QApplication::palette().color(QPalette::Button));
    EXPECT_EQ(at(hot, 3, 3), kPeach);
    EXPECT_EQ(at(hot, 1, 1), kFrame);
    EXPECT_EQ(at(hot, 0, 0), QApplication::palette().color(QPalette::Button));
}

TEST(MenuStyle, SajatMenuRajzReachesEveryMenuOfTheWindow) {
    QMainWindow w;
    QMenu* file = w.menuBar()->addMenu("&Fájl");
    QMenu* sub = file->addMenu("&Export");
    auto* popupAction = new QAction("Helyi", &w);
    w.addAction(popupAction);
    auto* popup = new QMenu; // menus hanging on actions and tool buttons have no parent
    popupAction->setMenu(popup);
    auto* tool = new QToolButton(&w);
    QMenu toolMenu;
    tool->setMenu(&toolMenu);
    QMenu contextMenu(&w);

    // The menu bar, the submenu, the menu hanging on an action, the tool button's menu and the
    // child context menu all get the style. The window itself keeps the application style.
    ui::SajatMenuRajz(&w);
    QStyle* style = ui::SajatMenuStilus();
    EXPECT_EQ(w.menuBar()->style(), style);
    for (QMenu* m : {file, sub, popup, &toolMenu, &contextMenu})
        EXPECT_EQ(m->style(), style) << m->title().toStdString();
    EXPECT_NE(w.style(), style); // the rest of the window keeps the application style

    QMenu later;
    later.addMenu("Al");
    // Applied directly to a menu, the style reaches its submenus too.
    ui::SajatMenuRajz(&later);
    EXPECT_EQ(later.style(), style);
    EXPECT_EQ(later.actions().first()->menu()->style(), style);
    // QAction::setMenu does not take ownership, so the parentless popup must be deleted here.
    delete popup;
}

} // namespace
