#include "SoundFile.h"

#include <QFile>
#include <QFileInfo>

#include <sndfile.h>

#include <algorithm>

namespace {

// Frames mixed per read of a file with more than two channels.
constexpr qint64 WideChunkFrames = 1024;

} // namespace

SoundFile::SoundFile(const QString &path)
{
    // A named pipe or a device would block the open; a cue is a regular file.
    if (!QFileInfo(path).isFile())
        throw MediaError(QStringLiteral("%1: no such file").arg(path).toStdString());
    SF_INFO info{};
    m_file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!m_file)
        throw MediaError(QStringLiteral("%1: %2").arg(path, QString::fromUtf8(sf_strerror(nullptr))).toStdString());
    if (info.frames <= 0 || info.channels <= 0 || info.samplerate <= 0) {
        sf_close(m_file);
        throw MediaError(QStringLiteral("%1: no sound in the file").arg(path).toStdString());
    }
    m_rate = info.samplerate;
    m_channels = info.channels;
    m_frames = info.frames;
    // Integer formats are scaled to -1 … 1 rather than clipped at the top.
    sf_command(m_file, SFC_SET_NORM_FLOAT, nullptr, SF_TRUE);
}

SoundFile::~SoundFile()
{
    sf_close(m_file);
}

qint64 SoundFile::readStereo(float *out, qint64 maxFrames)
{
    if (maxFrames <= 0)
        return 0;
    if (m_channels == OutputChannels)
        return std::max<sf_count_t>(0, sf_readf_float(m_file, out, maxFrames));
    if (m_channels == 1) {
        // Read into the right half of out, then spread each sample over both channels.
        const qint64 got = std::max<sf_count_t>(0, sf_readf_float(m_file, out + maxFrames, maxFrames));
        for (qint64 i = 0; i < got; ++i)
            out[2 * i] = out[2 * i + 1] = out[maxFrames + i];
        return got;
    }
    // More channels: the first two are left and right, the others go into both at half weight.
    m_wide.resize(size_t(WideChunkFrames) * size_t(m_channels));
    const float scale = 1.0f / (1.0f + 0.5f * float(m_channels - 2));
    qint64 done = 0;
    while (done < maxFrames) {
        const qint64 got = sf_readf_float(m_file, m_wide.data(), std::min(WideChunkFrames, maxFrames - done));
        if (got <= 0)
            break;
        for (qint64 i = 0; i < got; ++i) {
            const float *frame = m_wide.data() + i * m_channels;
            float rest = 0;
            for (int c = 2; c < m_channels; ++c)
                rest += frame[c];
            out[2 * (done + i)] = (frame[0] + 0.5f * rest) * scale;
            out[2 * (done + i) + 1] = (frame[1] + 0.5f * rest) * scale;
        }
        done += got;
    }
    return done;
}

void SoundFile::rewind()
{
    sf_seek(m_file, 0, SEEK_SET);
}
