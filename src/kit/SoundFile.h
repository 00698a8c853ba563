#pragma once

#include <QString>

#include <stdexcept>
#include <vector>

struct sf_private_tag;

class MediaError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A sound file open for reading, in any format libsndfile reads, handed out
// as stereo float frames at the file's own rate. Nothing is read ahead: a
// long file costs no more memory than a short one.
class SoundFile
{
public:
    static constexpr int OutputChannels = 2;

    // Opens the file; throws MediaError when it is not a regular file,
    // libsndfile refuses it, or it holds no frames.
    explicit SoundFile(const QString &path);
    ~SoundFile();
    SoundFile(const SoundFile &) = delete;
    SoundFile &operator=(const SoundFile &) = delete;

    int sampleRate() const { return m_rate; }
    int channels() const { return m_channels; }
    qint64 frames() const { return m_frames; }

    // Reads up to maxFrames stereo frames (interleaved left, right) into out;
    // returns how many were read, 0 at the end or on a damaged stretch.
    qint64 readStereo(float *out, qint64 maxFrames);
    // Goes back to the first frame.
    void rewind();

private:
    sf_private_tag *m_file = nullptr;
    int m_rate = 0;
    int m_channels = 0;
    qint64 m_frames = 0;
    // The file's own frames, before they are mixed to stereo.
    std::vector<float> m_wide;
};
