/*
 * Walking and view notices shared by every cursor: next and prior step through the derived moveTo
 * or flag eof/bof at an end, and placeAt gives derived moveTo its clamping. Disabling nests; while
 * held, scroll and reset notices are only remembered, then replayed once by the outermost
 * enableControls.
 */
#include "cursor.h"

#include <algorithm>

namespace data {

void Cursor::next() {
    const int n = recordCount();
    const int pos = position();
    // With 3 rows at position 2, pos + 1 = 3 reaches n, so eof is set and the row stays.
    if (n == 0 || pos + 1 >= n) {
        eof_ = true;
        return;
    }
    moveTo(pos + 1);
}

void Cursor::prior() {
    const int pos = position();
    if (recordCount() == 0 || pos <= 0) {
        bof_ = true;
        return;
    }
    moveTo(pos - 1);
}

void Cursor::placeAt(int& pos, int target) {
    const int n = recordCount();
    if (n == 0) {
        pos = -1;
        eof_ = bof_ = true;
        return;
    }
    // With 3 rows, target 7 lands on 2 and -4 on 0.
    const int p = std::clamp(target, 0, n - 1);
    eof_ = bof_ = false;
    if (p == pos) return;
    pos = p;
    notifyScroll();
}

void Cursor::disableControls() {
    ++disabled_;
}

void Cursor::enableControls() {
    // An unmatched enable is ignored, so the count never goes below zero.
    if (disabled_ == 0) return;
    if (--disabled_ > 0) return;
    // Views resume with what they missed: a reset covers everything, a scroll only the row.
    if (pendingReset_) emit modelReset();
    if (pendingReset_ || pendingScroll_) emit afterScroll();
    pendingReset_ = pendingScroll_ = false;
}

void Cursor::notifyScroll() {
    if (disabled_ > 0) {
        pendingScroll_ = true;
        return;
    }
    emit afterScroll();
}

void Cursor::notifyReset() {
    if (disabled_ > 0) {
        pendingReset_ = true;
        return;
    }
    emit modelReset();
}

} // namespace data
