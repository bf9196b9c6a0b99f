/*
 * Draws menu bars and pop-up menus in a fixed look through a QProxyStyle that handles only menu
 * elements and leaves the rest to the base style. SajatMenuStilus creates one shared instance when
 * first needed, wrapping the application's current style or Fusion. SajatMenuRajz finds every menu
 * a window can reach and gives it that style. applyToMenu follows submenus recursively, and a seen
 * set makes sure each menu is visited once.
 */
#include "menustyle.h"

#include "szoveg.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QProxyStyle>
#include <QSet>
#include <QStyleFactory>
#include <QStyleOptionMenuItem>
#include <QToolButton>

namespace ui {

namespace {

const QColor kMenuBack{222, 222, 222};
const QColor kHot{222, 170, 141};
const QColor kFrame{128, 128, 128};
const QColor kSeparator{162, 162, 162};
const QColor kDisabledText{128, 128, 128};

// Overrides only menu drawing; every other element passes to the wrapped base style.
class MenuStyle : public QProxyStyle {
public:
    explicit MenuStyle(QStyle* base) : QProxyStyle(base) {}

    void drawPrimitive(PrimitiveElement pe, const QStyleOption* opt, QPainter* p,
                       const QWidget* w) const override {
        switch (pe) {
        case PE_PanelMenu:
            p->fillRect(opt->rect, kMenuBack);
            return;
        case PE_FrameMenu:
            p->save();
            p->setPen(kFrame);
            p->setBrush(Qt::NoBrush);
            // The rectangle is shrunk by one pixel at the right and bottom so that a 1-pixel pen
            // draws the frame inside opt->rect.
            p->drawRect(opt->rect.adjusted(0, 0, -1, -1));
            p->restore();
            return;
        case PE_PanelMenuBar:
            // The menu bar uses the palette's Button colour, unlike the fixed grey of drop-downs.
            p->fillRect(opt->rect, opt->palette.color(QPalette::Button));
            return;
        default:
            QProxyStyle::drawPrimitive(pe, opt, p, w);
        }
    }

    void drawControl(ControlElement ce, const QStyleOption* opt, QPainter* p,
                     const QWidget* w) const override {
        switch (ce) {
        case CE_MenuItem:
            // When the option is not a menu item option, the case falls through to the base style.
            if (const auto* mi = qstyleoption_cast<const QStyleOptionMenuItem*>(opt)) {
                drawDropDownItem(mi, p);
                return;
            }
            break;
        case CE_MenuBarItem:
            if (const auto* mi = qstyleoption_cast<const QStyleOptionMenuItem*>(opt)) {
                drawBarItem(mi, p);
                return;
            }
            break;
        case CE_MenuEmptyArea:
        case CE_MenuHMargin:
        case CE_MenuVMargin:
            p->fillRect(opt->rect, kMenuBack);
            return;
        case CE_MenuBarEmptyArea:
            p->fillRect(opt->rect, opt->palette.color(QPalette::Button));
            return;
        default:
            break;
        }
        QProxyStyle::drawControl(ce, opt, p, w);
    }

    QSize sizeFromContents(ContentsType ct, const QStyleOption* opt, const QSize& size,
                           const QWidget* w) const override {
        QSize s = QProxyStyle::sizeFromContents(ct, opt, size, w);
        // Each drop-down item gets 50 extra pixels of width and 4 of height on top of the base
        // size.
        if (ct == CT_MenuItem) s += QSize(50, 4);
        return s;
    }

    // Width of the picture column at the left of a drop-down item.
    int pictureColumn(const QStyleOptionMenuItem* mi) const {
        // For example, with 16-pixel icons and a 16-pixel small icon size the column is 24 pixels
        // wide.
        return std::max(mi->maxIconWidth, pixelMetric(PM_SmallIconSize, mi, nullptr)) + 8;
    }

private:
    static void drawHotBox(QPainter* p, const QRect& item) {
        // The hot box is inset by 1 pixel on each side, and its frame is drawn inside that box.
        const QRect box = item.adjusted(1, 1, -1, -1);
        p->fillRect(box, kHot);
        p->setPen(kFrame);
        p->setBrush(Qt::NoBrush);
        p->drawRect(box.adjusted(0, 0, -1, -1));
    }

    void drawDropDownItem(const QStyleOptionMenuItem* mi, QPainter* p) const {
        const QRect r = mi->rect;
        p->save();
        p->fillRect(r, kMenuBack);
        if (mi->menuItemType == QStyleOptionMenuItem::Separator) {
            // A separator is a single line at half the item's height, across the full width.
            const int y = r.top() + r.height() / 2;
            p->setPen(kSeparator);
            p->drawLine(r.left(), y, r.right(), y);
            p->restore();
            return;
        }
        const bool hot = mi->state & State_Selected;
        const bool enabled = mi->state & State_Enabled;
        if (hot) drawHotBox(p, r);

        const QColor text = enabled ? QColor(Qt::black) : kDisabledText;
        const int column = pictureColumn(mi);
        const QRect picture(r.left() + 2, r.top(), column, r.height());
        // A tick needs a checkable, checked item, and it takes the picture's place, so a ticked
        // item shows no icon.
        const bool ticked = mi->checkType != QStyleOptionMenuItem::NotCheckable && mi->checked;
        if (ticked) {
            // A filled circle stands for the tick, in place of the picture.
            const QFontMetrics fm(mi->font);
            // The diameter is two fifths of the font height but at least 5: a 20-pixel font gives
            // 8.
            const int d = std::max(5, fm.height() * 2 / 5);
            p->setRenderHint(QPainter::Antialiasing, true);
            p->setPen(Qt::NoPen);
            p->setBrush(text);
            p->drawEllipse(
                QRectF(picture.center().x() - d / 2.0 + 0.5, picture.center().y() - d / 2.0 + 0.5, d, d));
            p->setRenderHint(QPainter::Antialiasing, false);
        } else if (!mi->icon.isNull()) {
            const int extent = pixelMetric(PM_SmallIconSize, mi, nullptr);
            // The pixmap is taken at the device pixel ratio, and deviceIndependentSize converts it
            // back to logical size for centring.
            const QPixmap pm =
                mi->icon.pixmap(QSize(extent, extent), p->device() ? p->device()->devicePixelRatioF() : 1.0,
                                enabled ? QIcon::Normal : QIcon::Disabled);
            const QSize logical = pm.deviceIndependentSize().toSize();
            QRect target(QPoint(0, 0), logical);
            target.moveCenter(picture.center());
            if (hot) target.translate(-1, -1); // the picture steps up and left when hot
            p->drawPixmap(target, pm);
        }

        // Submenu items keep 14 pixels at the right for the arrow.
        const int arrowSpace = mi->menuItemType == QStyleOptionMenuItem::SubMenu ? 14 : 0;
        const QRect textRect = r.adjusted(column + 8, 0, -(8 + arrowSpace), 0);
        QString caption = mi->text;
        QString shortcut;
        // Qt puts an item's shortcut after a tab in its text; the part before is drawn on the left
        // and the part after on the right.
        const qsizetype tab = caption.indexOf(QLatin1Char('\t'));
        if (tab >= 0) {
            shortcut = caption.mid(tab + 1);
            caption.truncate(tab);
        }
        p->setFont(mi->font);
        p->setPen(text);
        p->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                    SzovegTorol(QStringLiteral("&"), caption));
        if (!shortcut.isEmpty())
            p->drawText(textRect, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, shortcut);

        if (arrowSpace) {
            // The arrow is a right-pointing triangle 8 pixels high, centred 9 pixels from the
            // item's right edge.
            const int cx = r.right() - 9, cy = r.center().y(), h = 4;
            QPainterPath arrow;
            arrow.moveTo(cx - h / 2, cy - h);
            arrow.lineTo(cx + h / 2 + 1, cy);
            arrow.lineTo(cx - h / 2, cy + h);
            arrow.closeSubpath();
            p->setRenderHint(QPainter::Antialiasing, true);
            p->fillPath(arrow, text);
        }
        p->restore();
    }

    void drawBarItem(const QStyleOptionMenuItem* mi, QPainter* p) const {
        const QRect r = mi->rect;
        p->save();
        p->fillRect(r, mi->palette.color(QPalette::Button));
        const bool enabled = mi->state & State_Enabled;
        // A bar item is drawn hot only when it is enabled and either selected or pressed.
        if (enabled && (mi->state & (State_Selected | State_Sunken))) drawHotBox(p, r);
        p->setFont(mi->font);
        p->setPen(enabled ? mi->palette.color(QPalette::ButtonText) : kDisabledText);
        p->drawText(r, Qt::AlignCenter | Qt::TextSingleLine, SzovegTorol(QStringLiteral("&"), mi->text));
        p->restore();
    }
};

QString baseStyleName() {
    const QString name = QApplication::style() ? QApplication::style()->name() : QString();
    // The current style's name is used when QStyleFactory can create it; otherwise the base is
    // Fusion.
    return QStyleFactory::keys().contains(name, Qt::CaseInsensitive) ? name : QStringLiteral("Fusion");
}

void applyToMenu(QMenu* menu, QStyle* style, QSet<QMenu*>& seen) {
    // The seen set stops menus reachable from several places, or from each other, from being
    // visited twice or looping.
    if (!menu || seen.contains(menu)) return;
    seen.insert(menu);
    if (menu->style() != style) menu->setStyle(style);
    for (QAction* a : menu->actions())
        applyToMenu(a->menu(), style, seen);
}

} // namespace

QStyle* SajatMenuStilus() {
    // The QPointer turns null if the style is destroyed, and a new one is then created; qApp owns
    // it as its parent.
    static QPointer<QStyle> style;
    if (!style) {
        style = new MenuStyle(QStyleFactory::create(baseStyleName()));
        style->setParent(qApp);
    }
    return style;
}

void SajatMenuRajz(QWidget* window) {
    if (!window) return;
    QStyle* style = SajatMenuStilus();
    QSet<QMenu*> seen;
    for (QMenuBar* bar : window->findChildren<QMenuBar*>()) {
        bar->setStyle(style);
        for (QAction* a : bar->actions())
            applyToMenu(a->menu(), style, seen);
    }
    for (QMenu* menu : window->findChildren<QMenu*>())
        applyToMenu(menu, style, seen);
    // Menus without a parent hang on tool buttons and actions.
    for (QToolButton* button : window->findChildren<QToolButton*>())
        applyToMenu(button->menu(), style, seen);
    // findChildren finds actions parented below the window, while window->actions() also covers
    // actions added to the window but parented elsewhere.
    for (QAction* a : window->findChildren<QAction*>())
        applyToMenu(a->menu(), style, seen);
    for (QAction* a : window->actions())
        applyToMenu(a->menu(), style, seen);
}

void SajatMenuRajz(QMenu* menu) {
    // Each call starts with its own empty seen set.
    QSet<QMenu*> seen;
    applyToMenu(menu, SajatMenuStilus(), seen);
}

} // namespace ui
