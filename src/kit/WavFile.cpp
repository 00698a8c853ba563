/*
 * Parses a WAV file held in memory into a WavSound. It checks the RIFF header, walks the chunks to
 * find the first fmt and data chunks, validates the PCM format, and copies the data bytes as
 * native-endian samples. readWavFile bounds the file size before decoding. convertWav resamples a
 * decoded sound by linear interpolation, copying or mixing channels into 16-bit output.
 */
#include "WavFile.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr quint16 FormatPcm = 0x0001;
constexpr quint16 FormatExtensible = 0xFFFE;
constexpr int MinSampleRate = 8000;
constexpr int MaxSampleRate = 96000;
constexpr qint64 RiffHeaderBytes = 12;
constexpr qint64 ChunkHeaderBytes = 8;
// The plain PCM fmt body: tag, channels, rate, byte rate, block align and bits.
constexpr qint64 PcmFmtBytes = 16;
// The 16 plain bytes, a 2-byte extension size, then 22 extension bytes ending in the subformat
// GUID.
constexpr qint64 ExtensibleFmtBytes = 40;
// KSDATAFORMAT_SUBTYPE_PCM after its leading format tag.
constexpr unsigned char PcmGuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                           0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// Stores the reason only when the caller asked for one; it always returns nullopt, so callers can
// return its result directly.
std::optional<WavSound> fail(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return std::nullopt;
}

quint16 u16(const char *p)
{
    return qFromLittleEndian<quint16>(p);
}

quint32 u32(const char *p)
{
    return qFromLittleEndian<quint32>(p);
}

// Index counts samples, not bytes. Unsigned 8-bit centres on 128, so byte 0 gives -32768 and byte
// 255 gives 32512.
qint16 sampleAt(const WavSound &sound, qint64 frame, int channel)
{
    const int channels = sound.format.channelCount();
    const qint64 index = frame * channels + channel;
    if (sound.format.sampleFormat() == QAudioFormat::UInt8) {
        const auto byte = static_cast<unsigned char>(sound.samples.at(index));
        return static_cast<qint16>((int(byte) - 128) * 256);
    }
    qint16 value;
    // memcpy, since the byte array's data need not be aligned for qint16; decodeWav has already
    // put the samples in native order.
    memcpy(&value, sound.samples.constData() + index * 2, sizeof value);
    return value;
}

} // namespace

std::optional<WavSound> decodeWav(const QByteArray &bytes, QString *error)
{
    const char *base = bytes.constData();
    const qint64 size = bytes.size();
    if (size < RiffHeaderBytes || memcmp(base, "RIFF", 4) != 0 || memcmp(base + 8, "WAVE", 4) != 0)
        return fail(error, QStringLiteral("not a RIFF/WAVE file"));

    // A RIFF size beyond the buffer is common in files written as a stream;
    // every chunk is still held to the bytes actually there.
    const qint64 riffEnd = ChunkHeaderBytes + qint64(u32(base + 4));
    // Chunk parsing stops here: a RIFF size of 0xFFFFFFFF in a 1000-byte buffer gives end 1000.
    const qint64 end = std::min(riffEnd, size);
    // A declared RIFF size under 4 ends before the WAVE tag.
    if (end < RiffHeaderBytes)
        return fail(error, QStringLiteral("RIFF size too small"));

    qint64 fmtPos = -1, fmtSize = 0, dataPos = -1, dataSize = 0;
    qint64 pos = RiffHeaderBytes;
    // A chunk header that would cross end stops the walk. So does finding both chunks, so chunks
    // after them are never checked.
    while (pos + ChunkHeaderBytes <= end && (fmtPos < 0 || dataPos < 0)) {
        const char *id = base + pos;
        const qint64 chunkSize = u32(base + pos + 4);
        const qint64 body = pos + ChunkHeaderBytes;
        // A chunk whose body crosses end is refused, even one that would only be skipped.
        if (chunkSize > end - body) {
            return fail(error, QStringLiteral("chunk '%1' runs past the end of the file")
                                   .arg(QString::fromLatin1(id, 4)));
        }
        // Only the first fmt and the first data chunk count; later duplicates are skipped like
        // unknown chunks.
        if (fmtPos < 0 && memcmp(id, "fmt ", 4) == 0) {
            fmtPos = body;
            fmtSize = chunkSize;
        } else if (dataPos < 0 && memcmp(id, "data", 4) == 0) {
            dataPos = body;
            dataSize = chunkSize;
        }
        // Chunks are word-aligned: an odd size is followed by a pad byte.
        pos = body + chunkSize + (chunkSize & 1);
    }
    if (fmtPos < 0)
        return fail(error, QStringLiteral("no fmt chunk"));
    if (dataPos < 0)
        return fail(error, QStringLiteral("no data chunk"));
    // The 16 bytes read below must lie inside the fmt chunk, which the walk already held inside
    // end.
    if (fmtSize < PcmFmtBytes)
        return fail(error, QStringLiteral("fmt chunk too short"));

    const char *fmt = base + fmtPos;
    // Fields at their PCM offsets; the byte rate at offset 8 is never read.
    const quint16 tag = u16(fmt);
    const int channels = u16(fmt + 2);
    const quint32 sampleRate = u32(fmt + 4);
    const int blockAlign = u16(fmt + 12);
    const int bits = u16(fmt + 14);

    if (tag == FormatExtensible) {
        // The extension size at offset 16 must cover the 22 bytes up to the GUID's end.
        if (fmtSize < ExtensibleFmtBytes || u16(fmt + 16) < ExtensibleFmtBytes - 18)
            return fail(error, QStringLiteral("extensible fmt chunk too short"));
        // The GUID follows the 2-byte valid-bits and 4-byte channel-mask fields, and its first two
        // bytes hold the format tag.
        const char *guid = fmt + 24;
        if (u16(guid) != FormatPcm || memcmp(guid + 2, PcmGuidTail, sizeof PcmGuidTail) != 0)
            return fail(error, QStringLiteral("extensible format is not PCM"));
    } else if (tag != FormatPcm) {
        return fail(error, QStringLiteral("unsupported format tag 0x%1 (only PCM is played)")
                               .arg(tag, 4, 16, QLatin1Char('0')));
    }
    if (channels < 1 || channels > 2)
        return fail(error, QStringLiteral("unsupported channel count %1").arg(channels));
    if (sampleRate < quint32(MinSampleRate) || sampleRate > quint32(MaxSampleRate))
        return fail(error, QStringLiteral("unsupported sample rate %1").arg(sampleRate));
    if (bits != 8 && bits != 16)
        return fail(error, QStringLiteral("unsupported sample size %1 bits").arg(bits));
    // Must equal whole frame bytes (stereo 16-bit needs 4). Since channels and bits are checked
    // above, it is also never zero for the modulo below.
    if (blockAlign != channels * bits / 8)
        return fail(error, QStringLiteral("block alignment %1 does not match the format").arg(blockAlign));
    if (dataSize == 0)
        return fail(error, QStringLiteral("empty data chunk"));
    // For example, 4-byte frames with a 1001-byte data chunk leave one byte over and are refused.
    if (dataSize % blockAlign != 0)
        return fail(error, QStringLiteral("data chunk holds a partial frame"));

    WavSound sound;
    sound.format.setSampleRate(int(sampleRate));
    sound.format.setChannelCount(channels);
    sound.format.setSampleFormat(bits == 8 ? QAudioFormat::UInt8 : QAudioFormat::Int16);
    // Copies only the data chunk's bytes, whose size was already held to end.
    sound.samples = bytes.mid(dataPos, dataSize);
    if constexpr (Q_BYTE_ORDER == Q_BIG_ENDIAN) {
        if (bits == 16) {
            char *p = sound.samples.data();
            // On big-endian hosts, 16-bit samples are swapped in place to native order, so
            // sampleAt reads them directly.
            qFromLittleEndian<qint16>(p, dataSize / 2, p);
        }
    }
    return sound;
}

std::optional<WavSound> readWavFile(const QString &fileName, QString *error)
{
    const QFileInfo info(fileName);
    if (!info.isFile())
        return fail(error, QStringLiteral("%1: no such file").arg(fileName));
    // Refused from the measured size, before any byte is read.
    if (info.size() > MaxWavFileBytes)
        return fail(error, QStringLiteral("%1: file too large").arg(fileName));
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return fail(error, QStringLiteral("%1: %2").arg(fileName, file.errorString()));
    // The file may have grown since it was measured.
    const QByteArray bytes = file.read(MaxWavFileBytes + 1);
    // Reading one byte past the limit tells a file that grew past it from one exactly at it.
    if (bytes.size() > MaxWavFileBytes)
        return fail(error, QStringLiteral("%1: file too large").arg(fileName));
    QString reason;
    auto sound = decodeWav(bytes, &reason);
    // The decoder's reason is prefixed with the file name.
    if (!sound)
        return fail(error, QStringLiteral("%1: %2").arg(fileName, reason));
    return sound;
}

WavSound convertWav(const WavSound &sound, const QAudioFormat &target)
{
    const int inChannels = sound.format.channelCount();
    // A target count outside 1 and 2 is clamped: 6 channels become stereo, and 0 becomes mono.
    const int outChannels = std::clamp(target.channelCount(), 1, 2);
    const int inRate = sound.format.sampleRate();
    // A target without a rate keeps the sound's own rate.
    const int outRate = target.sampleRate() > 0 ? target.sampleRate() : inRate;
    // A format with no frame size counts as no frames, giving an empty sound in the target format.
    const qint64 inFrames = sound.format.bytesPerFrame() > 0
        ? sound.samples.size() / sound.format.bytesPerFrame()
        : 0;

    WavSound out;
    out.format.setSampleRate(outRate);
    out.format.setChannelCount(outChannels);
    out.format.setSampleFormat(QAudioFormat::Int16);
    if (inFrames == 0 || inRate <= 0)
        return out;

    // The frame count scales with the rate: 22050 frames going from 22050 Hz to 44100 Hz become
    // 44100. It is never fewer than one.
    const qint64 outFrames = std::max<qint64>(1, std::llround(double(inFrames) * outRate / inRate));
    out.samples.resize(outFrames * outChannels * qint64(sizeof(qint16)));
    auto *dst = reinterpret_cast<qint16 *>(out.samples.data());

    // Equal counts copy each channel, mono is duplicated into every output channel, and stereo to
    // mono averages left and right.
    auto mixed = [&](qint64 frame, int channel) -> double {
        if (inChannels == outChannels)
            return sampleAt(sound, frame, channel);
        if (inChannels == 1)
            return sampleAt(sound, frame, 0);
        return (double(sampleAt(sound, frame, 0)) + sampleAt(sound, frame, 1)) / 2;
    };

    for (qint64 j = 0; j < outFrames; ++j) {
        // Linear interpolation between the two nearest source frames.
        const double at = double(j) * inRate / outRate;
        // Clamped to the last frame, so the tail repeats that frame instead of reading past the
        // end.
        const qint64 i0 = std::min<qint64>(qint64(at), inFrames - 1);
        const qint64 i1 = std::min<qint64>(i0 + 1, inFrames - 1);
        const double frac = at - double(i0);
        for (int c = 0; c < outChannels; ++c) {
            const double v = mixed(i0, c) * (1 - frac) + mixed(i1, c) * frac;
            // Rounded and clamped to the 16-bit range before narrowing.
            dst[j * outChannels + c] = static_cast<qint16>(std::lround(std::clamp(v, -32768.0, 32767.0)));
        }
    }
    return out;
}
