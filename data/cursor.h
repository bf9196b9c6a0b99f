#pragma once

#include "dberror.h"
#include "schema.h"

#include <QObject>
#include <QStringList>
#include <QVariant>

namespace data {

class Database;

// A browsable row set: what grids, exports and reports read. Table and Query derive from it.
// Positions are 0-based; recNo() is 1-based as users see it.
class Cursor : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~Cursor() override = default;

    virtual bool isOpen() const = 0;
    virtual void close() = 0;
    virtual int recordCount() const = 0;
    // 0-based position of the current row, -1 when the row set is empty.
    virtual int position() const = 0;
    int recNo() const { return position() + 1; }
    // Moves the current row; the position is clamped to the rows there are.
    virtual void moveTo(int pos) = 0;

    void first() { moveTo(0); }
    void last() { moveTo(recordCount() - 1); }
    void next();  // sets eof() when moving past the last row
    void prior(); // sets bof() when moving before the first row
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }

    // Value of a field of the current row: null, qint64, QString or QDate. Derived lookup
    // fields included. Unknown field: DbError.
    virtual QVariant value(const QString& field) const = 0;
    bool isNull(const QString& field) const { return value(field).isNull(); }
    // Value of a field at any position without moving the current row (grids, exports).
    virtual QVariant valueAt(int pos, const QString& field) const = 0;

    virtual QStringList fieldNames() const = 0; // stored order, derived fields after them
    // Field definition (type, width, display label); DbError for an unknown name.
    virtual FieldDef fieldDef(const QString& field) const = 0;

    // While disabled, the cursor emits no afterScroll/reset notifications (long walks).
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return disabled_ > 0; }

signals:
    void afterScroll();       // the current row changed (move, post, delete, reset)
    void afterPost();         // a row was stored through this cursor
    void modelReset();        // rows, order or filter changed: everything may differ
    void rowChanged(int pos); // the row at pos was rewritten in place
    void stateChanged();      // browse/edit/insert changed, or a field value was set

protected:
    // Clamps `target` to the rows there are, stores it in `pos` and tells the views.
    void placeAt(int& pos, int target);
    void notifyScroll();
    void notifyReset();
    bool eof_ = true;
    bool bof_ = true;

private:
    int disabled_ = 0;
    bool pendingReset_ = false;
    bool pendingScroll_ = false;
};

} // namespace data
