/*
 * Runs the maintenance commands without a window. ParancssoriMod decides from the raw arguments
 * whether to take this path; ParancssorFuttat checks the command and the folder, runs Verziovaltas
 * when asked and then Karbantartas, and turns the outcome into an exit code. SzovegesKijelzo
 * writes status and log lines to standard output and every failure to standard error, ignoring the
 * progress bar calls.
 */
#include "parancssor.h"

#include "karbantartas.h"

#include <QTextStream>
#include <cstring>

namespace karbantartas {

namespace {

// The steps as lines of text: administrators and scheduled jobs read or log them.
class SzovegesKijelzo : public Kijelzo {
public:
    SzovegesKijelzo(QTextStream& out, QTextStream& err) : out_(out), err_(err) {}
    void allapot(const QString& szoveg) override {
        // An empty status clears the line in the window; here it writes nothing.
        if (!szoveg.isEmpty()) sor(out_, szoveg);
    }
    void folyamatMax(int) override {}
    void lepes() override {}
    void folyamatNullaz() override {}
    void hiba(const QString& szoveg) override { sor(err_, QStringLiteral("Hiba: ") + szoveg); }
    void altalanosHiba(const QString& szoveg) override { sor(err_, QStringLiteral("Hiba: ") + szoveg); }
    void naplo(const QString& szoveg) override { sor(out_, szoveg); }

private:
    static void sor(QTextStream& s, QString szoveg) {
        // Messages built with "\r\n" become single newlines, so each line break shows once in a
        // terminal or log.
        szoveg.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        s << szoveg << Qt::endl;
    }
    QTextStream& out_;
    QTextStream& err_;
};

const char* kHasznalat =
    "Használat:\n"
    "  Velmora_Upd                        ablakos futás\n"
    "  Velmora_Upd --karbantartas MAPPA   az indexek újraépítése, ellenőrzés, tömörítés\n"
    "  Velmora_Upd --verziovaltas MAPPA   a régi adatbázis frissítése, majd karbantartás\n"
    "Kilépési kód: 0 siker, 1 hiba, 2 hibás paraméterek.";

} // namespace

bool ParancssoriMod(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--", 2) == 0) return true;
    return false;
}

int ParancssorFuttat(const QStringList& args, QTextStream& out, QTextStream& err) {
    const QString parancs = args.value(1);
    // "--help" counts only on its own; "--help x" falls through to the usage text on err with code
    // 2.
    if (parancs == QLatin1String("--help") && args.size() == 2) {
        out << QString::fromUtf8(kHasznalat) << Qt::endl;
        return 0;
    }
    const bool karbantart = parancs == QLatin1String("--karbantartas");
    const bool verzio = parancs == QLatin1String("--verziovaltas");
    // Example: "Velmora_Upd --karbantartas" without a folder has two arguments and returns 2.
    if ((!karbantart && !verzio) || args.size() != 3 || args[2].isEmpty()) {
        err << QString::fromUtf8(kHasznalat) << Qt::endl;
        return 2;
    }
    SzovegesKijelzo k(out, err);
    bool rendben = true;
    if (verzio) rendben = Verziovaltas(args[2], k);
    // As in the window: the upgrade is always followed by the rebuild.
    rendben = Karbantartas(args[2], k) && rendben;
    (rendben ? out : err) << (rendben ? QStringLiteral("Kész.") : QStringLiteral("Hibával fejeződött be."))
                          << Qt::endl;
    return rendben ? 0 : 1;
}

} // namespace karbantartas
