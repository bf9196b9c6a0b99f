#pragma once

#include "dberror.h"

#include <QString>
#include <atomic>
#include <functional>

struct z_stream_s;

namespace data {

// What a long archive job reports and obeys. `progress` runs on the thread doing the work, so
// it must only store the figures (the window polls them).
struct ArchiveControl {
    std::function<void(qint64 done, qint64 total)> progress; // bytes of input
    const std::atomic<bool>* stop = nullptr;
    int threads = 0; // compressing threads; 0: one per processor
};

// The job was stopped through ArchiveControl::stop; everything it made is gone.
class ArchiveStopped : public DbError {
public:
    ArchiveStopped() : DbError(QStringLiteral("A művelet megszakítva.")) {}
};

// Packs every file of `folder` and its subfolders, whatever their attributes, into the ZIP
// `zipFile` under relative paths, Deflate at level 9. The database file goes in as a snapshot
// taken through SQLite under one read lock, so it is whole even while other programs write;
// its journal files and the folder lock file are left out. The archive appears under its name
// only when complete (an older file of that name is replaced then, and kept on any failure);
// a failure or a stop leaves nothing behind. Throws DbError with the reason.
void packFolder(const QString& folder, const QString& zipFile, const ArchiveControl& control = {});

// Unpacks `zipFile` into `folder` (made when missing) and checks that the result is a sound
// database of ours: PRAGMA integrity_check and every table present. Refuses a folder that holds
// a database already, entries that would leave the folder or overwrite a file, and archives
// without a database. On any failure or stop everything it made is removed. Throws DbError.
void restoreArchive(const QString& zipFile, const QString& folder, const ArchiveControl& control = {});

// The relative path an archive entry may be unpacked to ('\' read as '/'), or an empty text
// when the name is absolute, names a drive, or climbs out with "..".
QString safeEntryPath(const QString& entryName);

// Starts a raw Deflate stream with the archives' settings (zlib's return code); for measuring
// them in one stream beside the archive's blocks.
int deflateInitForArchive(z_stream_s& z);

} // namespace data
