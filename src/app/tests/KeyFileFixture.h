/*
 * Turns 32-bit words into the bytes of a key file in either of two layouts, and moves such bytes
 * to and from disk. Both layout builders go through appendRecords and appendWord, so the byte
 * order is settled in one place. A test builds the bytes, writes them with writeKeyFile, and can
 * compare what readAll returns later.
 */
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <cstdint>
#include <initializer_list>

// Builds key files byte by byte, so a test states exactly what is on disk.
struct RecordWords
{
    std::uint32_t scanCode;
    std::uint32_t extra;
    std::uint32_t actionIndex;
};

inline void appendWord(QByteArray& bytes, std::uint32_t word)
{
    // Lowest byte first, whatever the host's own order: 500 is 0x1F4 and becomes F4 01 00 00.
    for (int i = 0; i < 4; ++i)
        bytes.append(static_cast<char>((word >> (8 * i)) & 0xFF));
}

inline void appendRecords(QByteArray& bytes, std::initializer_list<RecordWords> records)
{
    for (const RecordWords& r : records) {
        appendWord(bytes, r.scanCode);
        appendWord(bytes, r.extra);
        appendWord(bytes, r.actionIndex);
    }
}

inline QByteArray keyFile2005(std::uint32_t header, std::initializer_list<RecordWords> records)
{
    // One word before the records and one after, so two records make 4 + 24 + 4 = 32 bytes.
    QByteArray bytes;
    appendWord(bytes, header);
    appendRecords(bytes, records);
    appendWord(bytes, 0);
    return bytes;
}

inline QByteArray keyFile09(std::uint32_t header, std::uint32_t rookie,
                            std::initializer_list<RecordWords> records)
{
    // Two words on each side of the records, so two records make 8 + 24 + 8 = 40 bytes.
    QByteArray bytes;
    appendWord(bytes, header);
    appendWord(bytes, rookie);
    appendRecords(bytes, records);
    appendWord(bytes, 1);
    appendWord(bytes, 0);
    return bytes;
}

// Writes `bytes` to <root>/<folder>/user.log and returns that path.
inline QString writeKeyFile(const QString& root, const QString& folder, const QByteArray& bytes)
{
    QDir(root).mkpath(folder);
    const QString path = root + QLatin1Char('/') + folder + QStringLiteral("/user.log");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the fixture %s", qPrintable(path));
    return path;
}

inline QByteArray readAll(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives the same empty array as an empty file.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}
