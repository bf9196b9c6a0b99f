/*
 * Shows the shared refusal text when a right is missing.
 */
#include "jogok.h"

#include "ui/uzenet.h"

namespace users {

bool JogEllenoriz(bool jog, QWidget* parent) {
    if (!jog) ui::HibaUzenet(kNincsJog, parent);
    return jog;
}

} // namespace users
