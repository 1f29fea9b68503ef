// Files written through Qt (QFile, QSaveFile): their errors in Chinese, and writes that keep the
// system's reason when a disk fills part-way through a block.
#pragma once

#include <QFileDevice>
#include <QString>

namespace gjj {

// Why the last operation on `file` failed: the system's reason in Chinese (SystemErrorText) when
// Qt's text came from one, else Qt's own text.
QString FileErrorText(const QFileDevice& file);

// Writes all `size` bytes. A write the disk takes only part of is continued, so that the write
// that fails reports why (a full disk, a file size limit); a partial write alone carries no
// reason. Open the device Unbuffered, or a buffered flush may still fail part-way.
bool WriteWhole(QFileDevice& file, const char* data, qint64 size);

}  // namespace gjj
