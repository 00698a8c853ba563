#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstddef>
#include <cstdint>

// The loaders read files by name: each input is written to one file in a
// folder of this process's own.
class FuzzFile
{
public:
    explicit FuzzFile(const QString &name)
        : m_path(QDir::temp().filePath(QStringLiteral("zoz-fuzz-%1-%2").arg(QCoreApplication::applicationPid()).arg(name)))
    {
    }
    ~FuzzFile() { QFile::remove(m_path); }

    void write(const uint8_t *data, size_t size) const
    {
        QFile f(m_path);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    const QString &path() const { return m_path; }

private:
    QString m_path;
};
