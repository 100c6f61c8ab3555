#pragma once

#include <QByteArray>
#include <QString>

// Giving a file new content the way each system expects it, one file per
// platform (FileReplacePosix.cpp, FileReplaceWindows.cpp; the build picks
// one). Every write of the terminal's files goes through here.
namespace FileReplace {

// How the new content reached the disk.
enum class Method {
    Replaced, // written beside the file, then put in its place in one step
    InPlace, // the folder lets no new file be created: written over the old
             // bytes, which a crash in the middle can leave half written
};

// Gives `fileName` the content `bytes`, creating the file if it is missing,
// and keeps what the system keeps with a file: owner, group and mode on POSIX
// (refused with OwnerNotKept where they cannot be given), access list and
// attributes on Windows, where a file that another program holds is waited
// for about 2 s (then InUse). Throws FileWriteError; the old file is then as
// it was.
Method replace(const QString &fileName, const QByteArray &bytes);

} // namespace FileReplace
