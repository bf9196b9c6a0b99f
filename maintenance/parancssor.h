#pragma once

#include <QStringList>

class QTextStream;

namespace karbantartas {

// True when the program's arguments ask for a run without a window ("--karbantartas",
// "--verziovaltas", "--help" or anything else beginning with "--").
bool ParancssoriMod(int argc, char** argv);

// Runs the command the arguments name (the program's name first), writing the steps and the
// integrity result to `out` and failures to `err`. Exit code: 0 success, 1 a failure,
// 2 arguments that name no command.
int ParancssorFuttat(const QStringList& args, QTextStream& out, QTextStream& err);

} // namespace karbantartas
